/*
 * Reads JSON text into a tree of Values, gives typed access to that tree and writes it out again.
 * Reader::parse runs a recursive Parser over the whole text and hands the tree over only if all of
 * it matched. FastWriter::write walks a tree depth first and appends to a single string. A Value
 * keeps its type in type_ and its content in the field that goes with it, so the methods check
 * type_ before they touch a field. Copies are deep, and a copied tree can be changed without
 * affecting the first one.
 */
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "json/json.h"

namespace Json {

namespace {

// The one null that const lookups return for a missing member. It is not freed, so references to
// it stay good even during shutdown.
const Value& Null() {
    static const Value* null = new Value();
    return *null;
}

constexpr int kMaxDepth = 1000;

// A recursive-descent parser over [p_, end_). Each method moves p_ past what it matched. After a
// false, p_ may stand anywhere, so a failure has to end the whole parse rather than lead to
// another attempt.
class Parser {
public:
    Parser(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

    // One value, with nothing but white space after it: "{} x" fails because p_ stops at the x.
    bool document(Value* root) {
        if (!value(root, 0)) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool literal(const char* word) {
        const size_t n = strlen(word);
        // The length is checked first, so memcmp does not read past the end of a cut-off word such
        // as "tru".
        if (static_cast<size_t>(end_ - p_) < n || memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }
    // Writes a code point as one to four bytes: a lead byte that tells the length, then six bits
    // per following byte. U+20AC takes the three-byte branch and becomes E2 82 AC.
    static void putUtf8(uint32_t cp, std::string* out) {
        if (cp < 0x80) {
            out->push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    // Reads exactly four hex digits, the highest first: "00e9" gives 0xE9.
    bool hex4(uint32_t* out) {
        if (end_ - p_ < 4) return false;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        *out = v;
        return true;
    }
    bool string(std::string* out) {
        if (p_ >= end_ || *p_ != '"') return false;
        ++p_;
        while (p_ < end_ && *p_ != '"') {
            const char c = *p_++;
            // Raw control characters are not allowed in a JSON string. The cast matters where char
            // is signed: a UTF-8 byte such as 0xC3 would be negative and fail the test.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out->push_back(c);
                continue;
            }
            if (p_ >= end_) return false;
            const char e = *p_++;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out->push_back(e);
                    break;
                case 'b':
                    out->push_back('\b');
                    break;
                case 'f':
                    out->push_back('\f');
                    break;
                case 'n':
                    out->push_back('\n');
                    break;
                case 'r':
                    out->push_back('\r');
                    break;
                case 't':
                    out->push_back('\t');
                    break;
                case 'u': {
                    uint32_t cp;
                    if (!hex4(&cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        uint32_t low;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!hex4(&low) || low < 0xDC00 || low >= 0xE000) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        return false;
                    }
                    putUtf8(cp, out);
                    break;
                }
                default:
                    return false;
            }
        }
        // The loop also ends when the text runs out, which means that the closing quote is
        // missing.
        if (p_ >= end_) return false;
        ++p_;
        return true;
    }
    // Checks the JSON form by hand before converting, because strtod alone would also take forms
    // such as hex or "inf". Whole numbers stay integers; a fraction or an exponent makes a real.
    bool number(Value* out) {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ >= end_ || !(*p_ >= '0' && *p_ <= '9')) return false;
        // A leading zero stands alone. Of "01" only the 0 is taken, and the caller then fails on
        // the 1 left over.
        if (*p_ == '0')
            ++p_;
        else
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        bool whole = true;
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ >= end_ || !(*p_ >= '0' && *p_ <= '9')) return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ >= end_ || !(*p_ >= '0' && *p_ <= '9')) return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        const std::string text(start, p_);
        // Up to 9223372036854775807 the result is a signed value, and from there to
        // 18446744073709551615 an unsigned one. Anything beyond, or below the smallest int64_t,
        // sets errno and falls through to strtod as a real.
        if (whole) {
            // strtoll and strtoull set errno on overflow but do not clear it on success, so an old
            // value would be taken for a failure.
            errno = 0;
            if (text[0] == '-') {
                const long long v = strtoll(text.c_str(), nullptr, 10);
                if (errno == 0) {
                    *out = Value(static_cast<int64_t>(v));
                    return true;
                }
            } else {
                const unsigned long long v = strtoull(text.c_str(), nullptr, 10);
                if (errno == 0) {
                    *out = v <= static_cast<unsigned long long>(INT64_MAX)
                               ? Value(static_cast<int64_t>(v))
                               : Value(static_cast<uint64_t>(v));
                    return true;
                }
            }
        }
        *out = Value(strtod(text.c_str(), nullptr));
        return true;
    }
    bool value(Value* out, int depth) {
        // The limit bounds the recursion and with it the stack. The root has depth 0 and each
        // container adds one, so a value inside 1000 containers is still read.
        if (depth > kMaxDepth) return false;
        skipSpace();
        if (p_ >= end_) return false;
        switch (*p_) {
            case '{': {
                ++p_;
                *out = Value(objectValue);
                skipSpace();
                // The empty object is settled before the loop, which insists on a name. That is
                // also why a comma before the closing brace fails.
                if (p_ < end_ && *p_ == '}') return ++p_, true;
                for (;;) {
                    skipSpace();
                    std::string name;
                    if (!string(&name)) return false;
                    skipSpace();
                    if (p_ >= end_ || *p_ != ':') return false;
                    ++p_;
                    // Parses straight into the member's slot. A repeated name finds the same slot,
                    // so the last value wins.
                    if (!value(&(*out)[name], depth + 1)) return false;
                    skipSpace();
                    if (p_ < end_ && *p_ == ',') {
                        ++p_;
                        continue;
                    }
                    if (p_ < end_ && *p_ == '}') return ++p_, true;
                    return false;
                }
            }
            case '[': {
                ++p_;
                *out = Value(arrayValue);
                skipSpace();
                // As with objects, the empty array is settled here; after a comma, a closing
                // bracket reaches number() and fails.
                if (p_ < end_ && *p_ == ']') return ++p_, true;
                for (;;) {
                    Value item;
                    if (!value(&item, depth + 1)) return false;
                    out->append(item);
                    skipSpace();
                    if (p_ < end_ && *p_ == ',') {
                        ++p_;
                        continue;
                    }
                    if (p_ < end_ && *p_ == ']') return ++p_, true;
                    return false;
                }
            }
            case '"': {
                std::string text;
                if (!string(&text)) return false;
                *out = Value(text);
                return true;
            }
            case 't':
                // The assignment happens only after the word has matched, and the comma operator
                // turns it into true for the return.
                return literal("true") && (*out = Value(true), true);
            case 'f':
                return literal("false") && (*out = Value(false), true);
            case 'n':
                return literal("null") && (*out = Value(), true);
            default:
                return number(out);
        }
    }

    const char* p_;
    const char* end_;
};

// 17 significant digits are enough to read the same double back, so 0.1 comes out as
// 0.10000000000000001. Without a point or exponent ".0" is added, so 2.0 is written "2.0" and is
// read again as a real, not an integer. JSON has no infinity; 1e+9999 overflows back to it when
// parsed, and NaN becomes null.
std::string RealText(double v) {
    if (!std::isfinite(v)) return v != v ? "null" : v < 0 ? "-1e+9999" : "1e+9999";
    char text[40];
    snprintf(text, sizeof text, "%.17g", v);
    std::string out = text;
    if (out.find_first_of(".eE") == std::string::npos) out += ".0";
    return out;
}

// Adds the quotes and escapes quotes, backslashes and control characters. UTF-8 bytes and the
// slash go out unchanged.
void Quote(const std::string& text, std::string* out) {
    out->push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"':
                *out += "\\\"";
                break;
            case '\\':
                *out += "\\\\";
                break;
            case '\b':
                *out += "\\b";
                break;
            case '\f':
                *out += "\\f";
                break;
            case '\n':
                *out += "\\n";
                break;
            case '\r':
                *out += "\\r";
                break;
            case '\t':
                *out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char esc[8];
                    snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                    *out += esc;
                } else {
                    out->push_back(c);
                }
        }
    }
    out->push_back('"');
}

}  // namespace

// A container type gets its empty container at once, because size(), append() and operator[]
// follow the pointer after checking only type_.
Value::Value(ValueType type) : type_(type) {
    if (type == arrayValue) array_ = std::make_shared<Array>();
    if (type == objectValue) object_ = std::make_shared<Object>();
}
Value::Value(int value) : type_(intValue), int_(value) {}
Value::Value(unsigned value) : type_(uintValue), int_(value) {}
Value::Value(int64_t value) : type_(intValue), int_(value) {}
// Kept as the same 64 bits: the largest uint64_t is stored as -1, and asString() casts it back.
Value::Value(uint64_t value) : type_(uintValue), int_(static_cast<int64_t>(value)) {}
Value::Value(double value) : type_(realValue), real_(value) {}
Value::Value(bool value) : type_(booleanValue), int_(value ? 1 : 0) {}
// Without this overload a string literal would become a bool, since that built-in conversion is
// preferred to making a std::string. A null pointer gives "".
Value::Value(const char* value) : type_(stringValue), string_(value ? value : "") {}
Value::Value(const std::string& value) : type_(stringValue), string_(value) {}

// Containers are values, not shared: a copy is deep.
void Value::copyContainers() {
    // Until here the copy points at the other value's container. Copying the Array copies each
    // item through the Value copy constructor, which in turn comes back here for nested
    // containers.
    if (array_) array_ = std::make_shared<Array>(*array_);
    if (object_) object_ = std::make_shared<Object>(*object_);
}
Value::Value(const Value& other)
    : type_(other.type_),
      int_(other.int_),
      real_(other.real_),
      string_(other.string_),
      array_(other.array_),
      object_(other.object_) {
    copyContainers();
}
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is finished before the old content goes, so a value can be assigned from its
        // own member, as in root = root["a"].
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool Value::isMember(const char* name) const {
    return type_ == objectValue && object_->count(name) > 0;
}

Value::Members Value::getMemberNames() const {
    Members names;
    if (type_ == objectValue)
        for (const auto& member : *object_) names.push_back(member.first);
    return names;
}

unsigned Value::size() const {
    if (type_ == arrayValue) return static_cast<unsigned>(array_->size());
    if (type_ == objectValue) return static_cast<unsigned>(object_->size());
    return 0;
}

std::string Value::asString() const {
    switch (type_) {
        case stringValue:
            return string_;
        case intValue:
            return std::to_string(int_);
        case uintValue:
            return std::to_string(static_cast<uint64_t>(int_));
        case realValue:
            return RealText(real_);
        case booleanValue:
            return int_ ? "true" : "false";
        default:
            return {};
    }
}

// A string is read by atoi: "12abc" gives 12, and text without a leading number gives 0. Null and
// containers give 0 too.
int Value::asInt() const {
    switch (type_) {
        case intValue:
        case uintValue:
        case booleanValue:
            return static_cast<int>(int_);
        case realValue:
            return static_cast<int>(real_);
        case stringValue:
            return atoi(string_.c_str());
        default:
            return 0;
    }
}

double Value::asDouble() const {
    return type_ == realValue ? real_ : static_cast<double>(asInt());
}

bool Value::asBool() const {
    return type_ == realValue ? real_ != 0 : asInt() != 0;
}

Value& Value::operator[](const char* name) {
    if (type_ == nullValue) *this = Value(objectValue);
    // The scratch value is shared and reset on each such call, so nothing written to it lasts.
    if (type_ != objectValue) {
        // jsoncpp asserts here; a scratch value keeps a bad caller harmless.
        static Value* scratch = new Value();
        *scratch = Value();
        return *scratch;
    }
    return (*object_)[name];
}

// Unlike the non-const form this adds nothing, so looking for a member does not change the object.
const Value& Value::operator[](const char* name) const {
    if (type_ != objectValue) return Null();
    auto it = object_->find(name);
    return it == object_->end() ? Null() : it->second;
}

// Returns the stored copy. A later append may move the items, so the reference should not be kept
// across one. A value that is neither null nor an array is returned unchanged.
Value& Value::append(const Value& value) {
    if (type_ == nullValue) *this = Value(arrayValue);
    if (type_ != arrayValue) return *this;
    array_->push_back(value);
    return array_->back();
}

Value::iterator Value::begin() {
    if (type_ == objectValue) return iterator(object_->begin());
    if (type_ == arrayValue) return iterator(array_->begin());
    static Array* none = new Array();
    return iterator(none->begin());
}

Value::iterator Value::end() {
    if (type_ == objectValue) return iterator(object_->end());
    if (type_ == arrayValue) return iterator(array_->end());
    static Array* none = new Array();
    return iterator(none->begin());
}

// Parses into a local value, so root keeps its old content when the text is bad. The last
// parameter is ignored, and comments in the text are errors.
bool Reader::parse(const std::string& text, Value& root, bool) {
    Value parsed;
    if (!Parser(text).document(&parsed)) {
        error_ = "not JSON";
        return false;
    }
    error_.clear();
    root = std::move(parsed);
    return true;
}

namespace {

// Declared ahead because write() below comes before the definition.
void Write(const Value& value, std::string* out);

}  // namespace

std::string FastWriter::write(const Value& root) {
    std::string out;
    Write(root, &out);
    out.push_back('\n');
    return out;
}

namespace {

void Write(const Value& value, std::string* out) {
    switch (value.type()) {
        case nullValue:
            *out += "null";
            break;
        case stringValue:
            Quote(value.asString(), out);
            break;
        case arrayValue: {
            out->push_back('[');
            bool first = true;
            // begin() and end() exist only in non-const form, hence the cast; the items are only
            // read.
            for (const Value& item : const_cast<Value&>(value)) {
                if (!first) out->push_back(',');
                first = false;
                Write(item, out);
            }
            out->push_back(']');
            break;
        }
        case objectValue: {
            out->push_back('{');
            bool first = true;
            // The names come sorted from the map, so equal objects give the same text whatever
            // order their members were added in.
            for (const std::string& name : value.getMemberNames()) {
                if (!first) out->push_back(',');
                first = false;
                Quote(name, out);
                out->push_back(':');
                Write(value[name], out);
            }
            out->push_back('}');
            break;
        }
        // Numbers and bools: asString() already gives their JSON form.
        default:
            *out += value.asString();
    }
}

}  // namespace

}  // namespace Json
