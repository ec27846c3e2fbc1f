// Where the table loader reports its problems. Every error goes to the
// platform log with its exact text; a capture (the data check) also receives
// it with the table name and text line, plus the silent findings (a number
// cell that does not parse) that the game itself never logs.
//   RefDataDiag::Capture capture;  ...load...;  capture.Problems()
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct RefDataProblem {
    std::string table;  // table name ("upgrade"); the file is refdata/<table>.tsv
    int line = 0;       // text line in the file, 0 when the whole file is meant
    std::string message;
};

class RefDataDiag {
public:
    // Logs `message` as an error and hands it to the active capture.
    static void Error(std::string_view table, int line, std::string message);
    // Only for the active capture; the game goes on silently with a default.
    static void Silent(std::string_view table, int line, std::string message);
    static bool Capturing();

    // Collects problems while it lives; captures nest (the innermost wins).
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<RefDataProblem>& Problems() const { return m_problems; }
        void Add(RefDataProblem problem) { m_problems.push_back(std::move(problem)); }

    private:
        Capture* m_previous;
        std::vector<RefDataProblem> m_problems;
    };
};

}  // namespace game
