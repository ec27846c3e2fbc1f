// The argument array of a message: an ordered list of typed values shared
// read-only by every handler of one send. Enums travel as their int value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

using MsgValue = std::variant<int, int64_t, float, double, bool, glm::vec2, glm::vec3, std::string, void*>;

class MsgArgs {
public:
    MsgArgs() = default;
    MsgArgs(std::initializer_list<MsgValue> values) : m_values(values) {}

    // The one shared empty array of messages without payload.
    static const MsgArgs& Empty();

    template <typename E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    static MsgValue Of(E e) {
        return static_cast<int>(e);
    }

    size_t Size() const { return m_values.size(); }
    bool Empty_() const { return m_values.empty(); }
    const MsgValue& At(size_t i) const { return m_values.at(i); }
    void Push(MsgValue v) { m_values.push_back(std::move(v)); }

    // Reads value i as T. A missing index or another type is a programming
    // error: it is logged and T's default is returned.
    template <typename T>
    T Get(size_t i) const {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(Get<int>(i));
        } else {
            if (i < m_values.size())
                if (const T* v = std::get_if<T>(&m_values[i])) return *v;
            ReportBadRead(i, TypeLabel<T>());
            return T{};
        }
    }

private:
    template <typename T>
    static const char* TypeLabel() {
        if constexpr (std::is_same_v<T, int>) return "int";
        else if constexpr (std::is_same_v<T, int64_t>) return "long";
        else if constexpr (std::is_same_v<T, float>) return "float";
        else if constexpr (std::is_same_v<T, double>) return "double";
        else if constexpr (std::is_same_v<T, bool>) return "bool";
        else if constexpr (std::is_same_v<T, glm::vec2>) return "Vector2";
        else if constexpr (std::is_same_v<T, glm::vec3>) return "Vector3";
        else if constexpr (std::is_same_v<T, std::string>) return "string";
        else return "object";
    }
    void ReportBadRead(size_t index, const char* type) const;

    std::vector<MsgValue> m_values;
};

}  // namespace game
