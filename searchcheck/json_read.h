#ifndef SEARCHCHECK_JSON_READ_H
#define SEARCHCHECK_JSON_READ_H

// A reader of JSON text into a tree, for the JSON file of an earlier run (--baseline): objects,
// arrays, strings (the escapes JSON has, \u as UTF-8), numbers, true, false and null.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct JsonValue {
    enum class Kind { Null, Flag, Number, Text, Array, Object };
    Kind kind = Kind::Null;
    bool flag = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;              // an array's
    std::map<std::string, JsonValue> members;  // an object's (a name given twice: the last)

    // The member of that name, or a null value where this is no object or has none.
    const JsonValue &operator[](const std::string &name) const;
    bool IsNull() const { return kind == Kind::Null; }
};

// Text that is not JSON; what() says what and at which byte.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws JsonError. Nothing but white space may follow the value.
JsonValue ReadJson(const std::string &text);

#endif
