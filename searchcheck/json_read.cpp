#include "json_read.h"

#include <cstdlib>

namespace {

// Nesting deeper than this is refused: the reader recurses once per level.
constexpr int kDeepest = 64;

class Reader {
  public:
    explicit Reader(const std::string &text) : text_(text) {}

    JsonValue Whole() {
        JsonValue value = Value(0);
        Space();
        if (at_ != text_.size()) {
            Fail("text after the value");
        }
        return value;
    }

  private:
    [[noreturn]] void Fail(const std::string &what) const {
        throw JsonError(what + " at byte " + std::to_string(at_));
    }

    void Space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }

    bool Take(char c) {
        Space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void Expect(char c) {
        if (!Take(c)) {
            Fail(std::string("expected '") + c + "'");
        }
    }

    bool Word(const char *word) {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) == 0) {
            at_ += w.size();
            return true;
        }
        return false;
    }

    JsonValue Value(int depth) {
        if (depth > kDeepest) {
            Fail("nested too deep");
        }
        Space();
        if (at_ >= text_.size()) {
            Fail("unexpected end");
        }
        JsonValue v;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            v.kind = JsonValue::Kind::Object;
            if (!Take('}')) {
                do {
                    Space();
                    if (at_ >= text_.size() || text_[at_] != '"') {
                        Fail("expected a member's name");
                    }
                    std::string name = Text();
                    Expect(':');
                    v.members[name] = Value(depth + 1);
                } while (Take(','));
                Expect('}');
            }
        } else if (c == '[') {
            ++at_;
            v.kind = JsonValue::Kind::Array;
            if (!Take(']')) {
                do {
                    v.items.push_back(Value(depth + 1));
                } while (Take(','));
                Expect(']');
            }
        } else if (c == '"') {
            v.kind = JsonValue::Kind::Text;
            v.text = Text();
        } else if (Word("true")) {
            v.kind = JsonValue::Kind::Flag;
            v.flag = true;
        } else if (Word("false")) {
            v.kind = JsonValue::Kind::Flag;
        } else if (Word("null")) {
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const char *begin = text_.c_str() + at_;
            char *end = nullptr;
            v.kind = JsonValue::Kind::Number;
            v.number = std::strtod(begin, &end);
            at_ += static_cast<std::size_t>(end - begin);
        } else {
            Fail("not a JSON value");
        }
        return v;
    }

    // A string, at its opening quote.
    std::string Text() {
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) {
                Fail("unterminated string");
            }
            const char c = text_[at_++];
            if (c == '"') {
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                Fail("unterminated string");
            }
            const char e = text_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': AppendUtf8(&out, Hex4()); break;
                default: Fail("bad escape");
            }
        }
    }

    unsigned Hex4() {
        if (at_ + 4 > text_.size()) {
            Fail("bad \\u escape");
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            value <<= 4;
            if (h >= '0' && h <= '9') {
                value |= static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                value |= static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                value |= static_cast<unsigned>(h - 'A' + 10);
            } else {
                Fail("bad \\u escape");
            }
        }
        return value;
    }

    // A code unit of \u: below 0x100 the byte of that value, as searchcheck's own writer escapes
    // bytes (a name's UTF-8 comes back as it was written); above, as UTF-8 (a surrogate alone, as
    // its own three bytes).
    static void AppendUtf8(std::string *out, unsigned u) {
        if (u < 0x100) {
            *out += static_cast<char>(u);
        } else if (u < 0x800) {
            *out += static_cast<char>(0xC0 | (u >> 6));
            *out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *out += static_cast<char>(0xE0 | (u >> 12));
            *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }

    const std::string &text_;
    std::size_t at_ = 0;
};

}  // namespace

const JsonValue &JsonValue::operator[](const std::string &name) const {
    static const JsonValue none;
    if (kind != Kind::Object) {
        return none;
    }
    const auto found = members.find(name);
    return found == members.end() ? none : found->second;
}

JsonValue ReadJson(const std::string &text) {
    return Reader(text).Whole();
}
