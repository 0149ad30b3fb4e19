/*
 * Parses JSON text into a value tree and, beside it, a compact table of line numbers, so that a
 * later complaint about a field can name its line. The nlohmann parser sends its events to
 * JsonLineSax, while CountingIterator records how far the text has been read; from that offset
 * each value or key gets its line. LineOf then walks the table along a JSON pointer of the form
 * JsonPointerChild builds. A check runs the same parse with the same errors but keeps only the
 * root object's keys.
 */
#include "engine/core/JsonDoc.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <unordered_set>
#include <vector>

namespace engine {

// Every field read while building an object names its place this way, so one allocation each.
std::string JsonPointerChild(const std::string& parent, const std::string& key)
{
    std::string out;
    // The two spare characters leave room for two escapes, each of which lengthens the key by one.
    out.reserve(parent.size() + 1 + key.size() + 2);
    out += parent;
    out += '/';
    if (key.find_first_of("~/") == std::string::npos) {
        out += key;
        return out;
    }
    // JSON pointers reserve both characters, so the key "a/b" under "/x" becomes "/x/a~1b".
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string JsonPointerChild(const std::string& parent, size_t index)
{
    // Ample for a 64-bit index, which has at most 20 digits.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    std::string out;
    out.reserve(parent.size() + 1 + static_cast<size_t>(end - digits));
    out += parent;
    out += '/';
    out.append(digits, end);
    return out;
}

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
    // A pointer, so that each copy the parser makes of the iterator feeds the same count.
    size_t* furthest;
    const char* base;

    reference operator*() const
    {
        size_t off = static_cast<size_t>(p - base);
        // Reading a character moves the mark, stepping past it does not, and the mark never goes
        // back.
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
        Json* value;  // null when only checking
        bool array;
        uint32_t node;
        size_t nextIndex = 0;
        // Set by key() and used up by the Put of the value that follows it.
        std::string pendingKey;
        uint32_t pendingNode = 0;
        // Lets AddNode link the next child without walking the siblings before it.
        uint32_t lastChild = JsonDoc::NO_NODE;
        std::unordered_set<std::string> keys;  // of an object, to refuse a repeated one
    };

    static bool Run(JsonDoc& doc, const std::string& text, const std::string& file,
                    std::vector<std::string>* rootKeys, std::string& error);

    JsonDoc& doc;
    const std::string& text;
    size_t* furthest;
    // Checking only: the values and their lines are not kept, the root object's keys are.
    std::vector<std::string>* rootKeys = nullptr;
    // The open containers, outermost first. A frame's value points into its parent's storage,
    // which stays put because the parent takes no new entry until this frame is popped.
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
    size_t CurrentOffset() const
    {
        // The lexer may have read one character past the token; do not count a newline it peeked at.
        size_t off = *furthest;
        while (off > 0 && off < text.size() && (text[off] == '\n' || text[off] == '\r' || text[off] == ' ')) --off;
        return off;
    }
    int CurrentLine() const { return LineAt(CurrentOffset()); }

    bool Fail(const std::string& message)
    {
        // Clamped to the last character, so an error at the end of the text still has a position.
        // Columns count from 1: offset 5 on a line starting at 3 is column 3.
        size_t off = std::min(CurrentOffset(), text.empty() ? 0 : text.size() - 1);
        int line = LineAt(off);
        int col = static_cast<int>(off - static_cast<size_t>(lineStarts[static_cast<size_t>(line - 1)])) + 1;
        error = doc.m_File + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + message;
        return false;
    }

    // Stores a value where the parser stands and returns it with its line-table node.
    std::pair<Json*, uint32_t> Put(Json v)
    {
        if (stack.empty()) {
            doc.m_Root = std::move(v);
            haveRoot = true;
            // The root is node 0, where LineOf begins its walk.
            doc.m_Lines.assign(1, JsonDoc::LineNode{CurrentLine()});
            return {&doc.m_Root, 0};
        }
        Frame& f = stack.back();
        if (f.array) {
            // An element gets its node here, as no key event precedes it. An object's member got
            // its node in key(), so its line is that of the key.
            uint32_t node = doc.AddNode(f.node, f.lastChild, nullptr, CurrentLine());
            f.value->push_back(std::move(v));
            f.nextIndex++;
            return {&f.value->back(), node};
        }
        // The key was checked to be new, so the object's own search for it can be skipped.
        auto& members = static_cast<Json::object_t::Container&>(f.value->get_ref<Json::object_t&>());
        members.emplace_back(f.pendingKey, std::move(v));
        return {&members.back().second, f.pendingNode};
    }

    bool Open(bool array)
    {
        // The stack holds only open containers, so MAX_DEPTH nested levels pass and one more is
        // refused.
        if (stack.size() >= JsonDoc::MAX_DEPTH) {
            // Appended, not concatenated: GCC 12 misreads the temporaries of a + chain here.
            std::string message = "arrays and objects nested deeper than ";
            message += std::to_string(JsonDoc::MAX_DEPTH);
            message += " levels";
            return Fail(message);
        }
        // Frames are pushed even when checking, as the depth limit and the search for repeated
        // keys rely on them.
        if (rootKeys) {
            haveRoot = true;
            stack.push_back({nullptr, array, 0, 0, {}, 0, JsonDoc::NO_NODE, {}});
            return true;
        }
        auto [v, node] = Put(array ? Json::array() : Json::object());
        stack.push_back({v, array, node, 0, {}, 0, JsonDoc::NO_NODE, {}});
        return true;
    }

    // A value that holds no others; only its presence counts when checking.
    template <typename T>
    bool Leaf(const T& v)
    {
        if (rootKeys) haveRoot = true;
        else Put(Json(v));
        return true;
    }

    bool null() override { return Leaf(nullptr); }
    bool boolean(bool v) override { return Leaf(v); }
    bool number_integer(number_integer_t v) override { return Leaf(v); }
    bool number_unsigned(number_unsigned_t v) override { return Leaf(v); }
    bool number_float(number_float_t v, const string_t&) override { return Leaf(v); }
    bool string(string_t& v) override { return Leaf(v); }
    bool binary(binary_t&) override { return Leaf(nullptr); }
    bool start_object(std::size_t) override { return Open(false); }
    bool key(string_t& k) override
    {
        Frame& f = stack.back();
        // Returning false from an event stops the parse, so the first repeated key is the one
        // reported.
        if (!f.keys.insert(k).second) return Fail("the key \"" + k + "\" appears twice in one object");
        if (rootKeys) {
            // A stack of one means the key belongs to the root object itself; deeper keys are
            // checked but not kept.
            if (stack.size() == 1) rootKeys->push_back(k);
            return true;
        }
        f.pendingKey = k;
        f.pendingNode = doc.AddNode(f.node, f.lastChild, &k, CurrentLine());
        return true;
    }
    bool end_object() override
    {
        stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override
    {
        stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override
    {
        // The parser counts characters from 1 while offsets count from 0; a position of 0 stays at
        // the start.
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

// Appends a line entry and links it into the tree: the first child hangs on its parent, each later
// one on the sibling before it. Keys share one string, so "hp" added when that holds 7 characters
// is stored as start 7, length 2.
uint32_t JsonDoc::AddNode(uint32_t parent, uint32_t& lastChild, const std::string* key, int line)
{
    auto node = static_cast<uint32_t>(m_Lines.size());
    LineNode n;
    n.line = line;
    if (key) {
        n.keyAt = static_cast<uint32_t>(m_Keys.size());
        n.keyLength = static_cast<uint32_t>(key->size());
        m_Keys += *key;
    }
    m_Lines.push_back(n);
    if (lastChild == NO_NODE) m_Lines[parent].firstChild = node;
    else m_Lines[lastChild].nextSibling = node;
    lastChild = node;
    return node;
}

// Walks the siblings in order, so the cost grows with their number. Elements match by their
// position written as text: "2" finds the third, "02" finds nothing.
uint32_t JsonDoc::ChildNamed(uint32_t node, std::string_view name) const
{
    size_t index = 0;
    for (uint32_t c = m_Lines[node].firstChild; c != NO_NODE; c = m_Lines[c].nextSibling, ++index) {
        const LineNode& n = m_Lines[c];
        if (n.keyLength == ELEMENT ? name == std::to_string(index)
                                   : name == std::string_view(m_Keys).substr(n.keyAt, n.keyLength))
            return c;
    }
    return NO_NODE;
}

// Reads `text` into `doc`, or with `rootKeys` only checks it and keeps the root's keys; false
// with the error (file, line and column) when it is not a document.
bool JsonLineSax::Run(JsonDoc& doc, const std::string& text, const std::string& file,
                      std::vector<std::string>* rootKeys, std::string& error)
{
    // Set before parsing, as the error messages built during it begin with this name.
    doc.m_File = file;
    size_t furthest = 0;
    JsonLineSax sax(doc, text, &furthest);
    sax.rootKeys = rootKeys;
    CountingIterator first{text.data(), &furthest, text.data()};
    CountingIterator last{text.data() + text.size(), &furthest, text.data()};
    // The two flags make text after the document an error and let comments pass.
    bool ok = Json::sax_parse(first, last, &sax, nlohmann::detail::input_format_t::json, true, true);
    if (!ok || !sax.haveRoot) {
        // The fallback serves a parse that ended without a root and without an event having set an
        // error.
        error = sax.error.empty() ? file + ":1:1: JSON syntax error: empty document" : sax.error;
        return false;
    }
    return true;
}

std::optional<JsonDoc> JsonDoc::Parse(const std::string& text, const std::string& file, std::string& error)
{
    JsonDoc doc;
    if (!JsonLineSax::Run(doc, text, file, nullptr, error)) return std::nullopt;
    // The tables grew by appending and now stay as they are for the document's life, so their
    // spare capacity is given up.
    doc.m_Lines.shrink_to_fit();
    doc.m_Keys.shrink_to_fit();
    return doc;
}

std::optional<std::vector<std::string>> JsonDoc::Check(const std::string& text, const std::string& file,
                                                       std::string& error)
{
    // Serves only to lend its file name to error messages; its value tree stays unfilled.
    JsonDoc doc;
    // Stays empty when the root is an array or a plain value, which still counts as a valid
    // document.
    std::vector<std::string> rootKeys;
    if (!JsonLineSax::Run(doc, text, file, &rootKeys, error)) return std::nullopt;
    return rootKeys;
}

std::optional<JsonDoc> JsonDoc::Load(const std::string& path, const std::string& displayName, std::string& error)
{
    // Opened as binary so that no line ending is translated on the way in. Errors show
    // displayName, not the path.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = displayName + ": cannot open file";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), displayName, error);
}

// Follows the pointer as far as the table knows it and returns the line of the deepest node
// reached. For "/items/2/name" where that item has no name, the answer is the line of the item, so
// a missing field is reported at the object that lacks it. An empty pointer gives the root's line.
int JsonDoc::LineOf(const std::string& pointer) const
{
    if (m_Lines.empty()) return 1;
    uint32_t node = 0;
    size_t at = 0;
    while (at < pointer.size() && pointer[at] == '/') {
        size_t end = pointer.find('/', at + 1);
        if (end == std::string::npos) end = pointer.size();
        std::string name;
        for (size_t i = at + 1; i < end; ++i) {
            // Both escapes are undone in a single pass, so "~01" becomes "~1" and is not decoded
            // again into a slash.
            if (pointer[i] == '~' && i + 1 < end && (pointer[i + 1] == '0' || pointer[i + 1] == '1')) {
                name += pointer[++i] == '0' ? '~' : '/';
            } else {
                name += pointer[i];
            }
        }
        const uint32_t child = ChildNamed(node, name);
        if (child == NO_NODE) break;
        node = child;
        // Lands on the next slash, or on the end of the pointer, which ends the loop.
        at = end;
    }
    return m_Lines[node].line;
}

}  // namespace engine
