// Where a line may break. Latin, Cyrillic, Vietnamese and Korean break at
// blanks; Chinese and Japanese between any two characters except before closing
// punctuation, small kana and the prolonged-sound mark, or after opening
// punctuation; Thai, written without blanks between words, between clusters
// except before a following vowel or tone mark and after a leading vowel.
#pragma once

#include <cstddef>
#include <vector>

namespace platform::text {

bool IsBlank(char32_t cp);
bool IsCombining(char32_t cp);

// True when a line may start at chars[i] (0 < i < size). Breaks after blanks;
// a run of blanks hangs at the end of the line it ends.
bool CanBreakBefore(const std::vector<char32_t>& chars, std::size_t i);

}  // namespace platform::text
