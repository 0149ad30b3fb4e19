#include "engine/core/JsonDoc.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

std::string JsonPointerChild(const std::string& parent, const std::string& key)
{
    std::string escaped;
    for (char c : key) {
        if (c == '~') escaped += "~0";
        else if (c == '/') escaped += "~1";
        else escaped += c;
    }
    return parent + "/" + escaped;
}

std::string JsonPointerChild(const std::string& parent, size_t index) { return parent + "/" + std::to_string(index); }

namespace {

// Iterator over the text that remembers how far the parser has read, so SAX events can
// be given the line they were read on.
struct CountingIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p;
    size_t* furthest;
    const char* base;

    reference operator*() const
    {
        size_t off = static_cast<size_t>(p - base);
        if (off > *furthest) *furthest = off;
        return *p;
    }
    CountingIterator& operator++()
    {
        ++p;
        return *this;
    }
    CountingIterator operator++(int)
    {
        auto t = *this;
        ++p;
        return t;
    }
    bool operator==(const CountingIterator& o) const { return p == o.p; }
    bool operator!=(const CountingIterator& o) const { return p != o.p; }
};

}  // namespace

struct JsonLineSax : nlohmann::json_sax<Json> {
    struct Frame {
        Json* value;
        std::string pointer;
        size_t nextIndex = 0;
        std::string pendingKey;
    };

    JsonDoc& doc;
    const std::string& text;
    size_t* furthest;
    std::vector<Frame> stack;
    std::vector<int> lineStarts;  // offsets of line starts
    bool haveRoot = false;
    std::string error;

    JsonLineSax(JsonDoc& d, const std::string& t, size_t* f) : doc(d), text(t), furthest(f)
    {
        lineStarts.push_back(0);
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == '\n') lineStarts.push_back(static_cast<int>(i + 1));
    }

    int LineAt(size_t off) const
    {
        auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<int>(off));
        return static_cast<int>(it - lineStarts.begin());
    }
    int CurrentLine() const
    {
        // The lexer may have read one character past the token; do not count a newline it peeked at.
        size_t off = *furthest;
        while (off > 0 && off < text.size() && (text[off] == '\n' || text[off] == '\r' || text[off] == ' ')) --off;
        return LineAt(off);
    }

    std::string NextPointer()
    {
        if (stack.empty()) return "";
        Frame& f = stack.back();
        if (f.value->is_array()) return JsonPointerChild(f.pointer, f.nextIndex);
        return JsonPointerChild(f.pointer, f.pendingKey);
    }

    Json* Put(Json v)
    {
        std::string ptr = NextPointer();
        if (stack.empty()) {
            doc.m_Root = std::move(v);
            haveRoot = true;
            if (!doc.m_Lines.count(ptr)) doc.m_Lines[ptr] = CurrentLine();
            return &doc.m_Root;
        }
        Frame& f = stack.back();
        if (!doc.m_Lines.count(ptr)) doc.m_Lines[ptr] = CurrentLine();
        if (f.value->is_array()) {
            f.value->push_back(std::move(v));
            f.nextIndex++;
            return &f.value->back();
        }
        (*f.value)[f.pendingKey] = std::move(v);
        return &(*f.value)[f.pendingKey];
    }

    bool null() override { Put(nullptr); return true; }
    bool boolean(bool v) override { Put(v); return true; }
    bool number_integer(number_integer_t v) override { Put(v); return true; }
    bool number_unsigned(number_unsigned_t v) override { Put(v); return true; }
    bool number_float(number_float_t v, const string_t&) override { Put(v); return true; }
    bool string(string_t& v) override { Put(v); return true; }
    bool binary(binary_t&) override { Put(nullptr); return true; }
    bool start_object(std::size_t) override
    {
        std::string ptr = NextPointer();
        Json* v = Put(Json::object());
        stack.push_back({v, ptr, 0, {}});
        return true;
    }
    bool key(string_t& k) override
    {
        stack.back().pendingKey = k;
        doc.m_Lines[JsonPointerChild(stack.back().pointer, k)] = CurrentLine();
        return true;
    }
    bool end_object() override
    {
        stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) override
    {
        std::string ptr = NextPointer();
        Json* v = Put(Json::array());
        stack.push_back({v, ptr, 0, {}});
        return true;
    }
    bool end_array() override
    {
        stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override
    {
        size_t off = position > 0 ? position - 1 : 0;
        int line = LineAt(off);
        int col = static_cast<int>(off - static_cast<size_t>(lineStarts[static_cast<size_t>(line - 1)])) + 1;
        std::string msg = ex.what();
        // nlohmann prefixes "[json.exception.parse_error.101] parse error at line L, column C: "
        auto colon = msg.find(": ");
        if (colon != std::string::npos) msg = msg.substr(colon + 2);
        error = doc.m_File + ":" + std::to_string(line) + ":" + std::to_string(col) + ": JSON syntax error: " + msg;
        return false;
    }
};

std::optional<JsonDoc> JsonDoc::Parse(const std::string& text, const std::string& file, std::string& error)
{
    JsonDoc doc;
    doc.m_File = file;
    size_t furthest = 0;
    JsonLineSax sax(doc, text, &furthest);
    CountingIterator first{text.data(), &furthest, text.data()};
    CountingIterator last{text.data() + text.size(), &furthest, text.data()};
    bool ok = Json::sax_parse(first, last, &sax, nlohmann::detail::input_format_t::json, true, true);
    if (!ok || !sax.haveRoot) {
        error = sax.error.empty() ? file + ":1:1: JSON syntax error: empty document" : sax.error;
        return std::nullopt;
    }
    return doc;
}

std::optional<JsonDoc> JsonDoc::Load(const std::string& path, const std::string& displayName, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = displayName + ": cannot open file";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), displayName, error);
}

int JsonDoc::LineOf(const std::string& pointer) const
{
    std::string p = pointer;
    while (true) {
        auto it = m_Lines.find(p);
        if (it != m_Lines.end()) return it->second;
        if (p.empty()) return 1;
        auto slash = p.rfind('/');
        p = slash == std::string::npos ? "" : p.substr(0, slash);
    }
}

}  // namespace engine
