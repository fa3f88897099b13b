/*
 * Walks the text once from left to right and tests it against the JSON grammar without building
 * any values. CheckJson runs one JsonChecker, whose methods share the read position m_at and the
 * stack m_open of brackets not yet closed. Value reads down to the first scalar or empty
 * container, and Check then calls AfterMember until the stack is empty. The first failure is
 * recorded by Fail and its false is passed straight up, so m_at must stand at the place to report
 * when Fail is called.
 */
#include "json_check.h"

#include <cstdint>
#include <vector>

namespace kestrelle::io::detail {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length of the valid UTF-8 sequence at text[i] (a byte of 0x80 or more), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads 0xc0 and 0xc1 are left out because they could only encode values below 0x80, so the
    // overlong test further down needs no two-byte case. For the bytes c3 a9 the lead gives 3, and
    // the loop makes 3 * 64 + 0x29 = 0xe9.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0u) != 0x80u) return 0;
        code = (code << 6) | (next & 0x3fu);
    }
    // ed a0 80 decodes to 0xd800, a surrogate, and f4 90 80 80 to 0x110000, past the last code
    // point; the lead byte alone rules out neither.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
    return length;
}

class JsonChecker {
  public:
    JsonChecker(std::string_view text, JsonProblem& problem) : m_text(text), m_problem(problem) {}

    bool Check() {
        SkipSpace();
        if (AtEnd()) {
            m_problem.emptyText = true;
            // White space alone is reported at offset 0, not at the end of the text where
            // SkipSpace stopped.
            m_at = 0;
            return Fail("a JSON value");
        }
        if (!Value()) return false;
        // For [[1],2] Value stops after the 1 with two brackets open; three calls follow, which
        // close the inner array, read the 2 and close the outer one.
        while (!m_open.empty()) {
            if (!AfterMember()) return false;
        }
        SkipSpace();
        return AtEnd() || Fail("the end of the file after the top-level value");
    }

  private:
    bool AtEnd() const { return m_at >= m_text.size(); }
    // The end of the text reads as a zero byte, which no grammar test here matches, so callers can
    // peek without a bounds check.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }

    void SkipSpace() {
        while (!AtEnd()) {
            const char c = m_text[m_at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++m_at;
        }
    }

    bool Fail(const std::string& expected) {
        m_problem.offset = m_at;
        m_problem.message = "expected " + expected;
        if (AtEnd()) m_problem.message += ", found the end of the file";
        return false;
    }

    // One value. An empty array or object is closed at once; any other is left open
    // after its first element, for AfterMember to go on with.
    bool Value() {
        SkipSpace();
        switch (Peek()) {
            case '{':
                // A false from CloseIfEmpty is no failure: it sends control on to the first
                // member.
                return Open('{') && (CloseIfEmpty('}') || Member());
            case '[':
                return Open('[') && (CloseIfEmpty(']') || Value());
            case '"':
                return String();
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                if (Peek() == '-' || IsDigit(Peek())) return Number();
                return Fail("a JSON value");
        }
    }

    bool Open(char bracket) {
        // The test comes before the push, so 1024 open brackets pass and the next one fails at its
        // own offset. It also bounds the recursion, since Value calls itself, directly or through
        // Member, only after a push.
        if (m_open.size() >= kMaxJsonDepth)
            return Fail("arrays and objects nested at most 1024 deep");
        m_open.push_back(bracket);
        ++m_at;
        return true;
    }

    bool CloseIfEmpty(char closing) {
        SkipSpace();
        if (Peek() != closing) return false;
        ++m_at;
        m_open.pop_back();
        return true;
    }

    // "key": value inside an object.
    bool Member() {
        SkipSpace();
        if (Peek() != '"') return Fail("a string as the member's name");
        if (!String()) return false;
        SkipSpace();
        if (Peek() != ':') return Fail("':' after the member's name");
        ++m_at;
        return Value();
    }

    // After a value inside the innermost open array or object: ',' and the next
    // element, or its closing bracket (which ends a value of the one around it).
    bool AfterMember() {
        SkipSpace();
        const char open = m_open.back();
        const char closing = open == '{' ? '}' : ']';
        if (Peek() == closing) {
            ++m_at;
            m_open.pop_back();
            return true;
        }
        if (Peek() != ',') return Fail(open == '{' ? "',' or '}'" : "',' or ']'");
        // From here an element is required, so [1,] fails at the closing bracket.
        ++m_at;
        return open == '{' ? Member() : Value();
    }

    bool String() {
        ++m_at;  // the opening quote
        while (!AtEnd()) {
            const auto c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                if (!Escape()) return false;
            } else if (c < 0x20) {
                return Fail("a control character to be escaped in the string");
            } else if (c >= 0x80) {
                const std::size_t length = Utf8SequenceLength(m_text, m_at);
                if (length == 0) return Fail("valid UTF-8 in the string");
                m_at += length;
            } else {
                ++m_at;
            }
        }
        return Fail("'\"' closing the string");
    }

    bool Escape() {
        ++m_at;
        const char c = Peek();
        if (c == 'u') {
            // m_at stays on the u until all four digits are seen, so a bad digit is reported at
            // the u.
            for (int k = 1; k <= 4; ++k) {
                if (m_at + static_cast<std::size_t>(k) >= m_text.size() ||
                    !IsHexDigit(m_text[m_at + static_cast<std::size_t>(k)])) {
                    return Fail("four hexadecimal digits after \\u");
                }
            }
            m_at += 5;
            return true;
        }
        if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' ||
            c == 't') {
            ++m_at;
            return true;
        }
        return Fail("an escape (\\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t or \\uXXXX)");
    }

    bool Digits() {
        if (!IsDigit(Peek())) return Fail("a digit in the number");
        while (IsDigit(Peek())) ++m_at;
        return true;
    }

    bool Number() {
        if (Peek() == '-') ++m_at;
        // A leading zero ends the integer part. In 01 the 1 is left unread, and the caller rejects
        // it where a separator, a bracket or the end was due.
        if (Peek() == '0') {
            ++m_at;
        } else if (!Digits()) {
            return false;
        }
        if (Peek() == '.') {
            ++m_at;
            if (!Digits()) return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++m_at;
            if (Peek() == '+' || Peek() == '-') ++m_at;
            if (!Digits()) return false;
        }
        return true;
    }

    bool Literal(std::string_view word) {
        // substr cuts short at the end of the text, so a truncated word compares unequal instead
        // of being read past the end.
        if (m_text.substr(m_at, word.size()) != word) return Fail("a JSON value");
        m_at += word.size();
        return true;
    }

    std::string_view m_text;
    JsonProblem& m_problem;
    std::size_t m_at = 0;
    std::vector<char> m_open;
};

}  // namespace

bool CheckJson(std::string_view text, JsonProblem& problem) {
    return JsonChecker(text, problem).Check();
}

}  // namespace kestrelle::io::detail
