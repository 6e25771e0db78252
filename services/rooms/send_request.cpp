/*
 * Recognises the common shape of a "send" frame in a single forward pass and gives up on anything
 * else. SendRequest::Read walks the object's keys with a Reader, whose one cursor is shared by all
 * its methods; they report failure as false or an empty optional. The first failure ends the whole
 * read, so a half-filled request never leaves Read. The text fields are views rather than copies,
 * so the frame's buffer must outlive the request.
 */
#include "services/rooms/send_request.h"

#include <limits>

#include "services/rooms/relay_frame.h"

namespace Tavrin::Services {

namespace {

// A cursor over the frame that accepts only what the full parser would read the same way.
class Reader {
  public:
    explicit Reader(std::string_view text) : _text(text) {}

    // Read calls this between the tokens of the object, but CompactValues never does, so `[1,2]`
    // is accepted and `[1, 2]` is not.
    void SkipSpace() {
        while (_at < _text.size() &&
               (_text[_at] == ' ' || _text[_at] == '\t' || _text[_at] == '\n' || _text[_at] == '\r'))
            ++_at;
    }
    bool Take(char c) {
        if (_at < _text.size() && _text[_at] == c) {
            ++_at;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return _at == _text.size(); }
    std::size_t At() const { return _at; }
    // The view covers everything consumed since `begin`, including quotes and brackets.
    std::string_view Since(std::size_t begin) const { return _text.substr(begin, _at - begin); }

    // A string of printable ASCII without escapes: the text between the quotes.
    std::optional<std::string_view> PlainString() {
        if (!Take('"'))
            return std::nullopt;
        const std::size_t begin = _at;
        while (_at < _text.size()) {
            const char c = _text[_at];
            if (c == '"') {
                ++_at;
                return _text.substr(begin, _at - 1 - begin);
            }
            // Bytes above 0x7f are refused whether char is signed or not: as negative values they
            // fall below 0x20, as positive ones they exceed 0x7e.
            if (c == '\\' || c < 0x20 || c > 0x7e)
                return std::nullopt;
            ++_at;
        }
        return std::nullopt;
    }
    // An integer in the form the serialiser writes it (no sign on zero, no leading zero), that
    // fits 32 bits.
    std::optional<std::int64_t> Integer() {
        const std::size_t begin = _at;
        const bool negative = Take('-');
        std::int64_t value = 0;
        const std::size_t digits = _at;
        // Stopping after 11 digits keeps `value` far from overflowing 64 bits, while every 32-bit
        // number, at most 10 digits long, still fits.
        while (_at < _text.size() && _text[_at] >= '0' && _text[_at] <= '9' && _at - digits < 11)
            value = value * 10 + (_text[_at++] - '0');
        const std::size_t count = _at - digits;
        // Refuses a lone `-`, `007` and `-0`.
        if (count == 0 || (count > 1 && _text[digits] == '0') || (negative && value == 0))
            return std::nullopt;
        // A fraction, an exponent or a twelfth digit means the number goes on past what was read:
        // `1.5` must not be taken as 1.
        if (_at < _text.size() && (_text[_at] == '.' || _text[_at] == 'e' || _text[_at] == 'E' ||
                                   (_text[_at] >= '0' && _text[_at] <= '9')))
            return std::nullopt;
        value = negative ? -value : value;
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            _at = begin;
            return std::nullopt;
        }
        return value;
    }
    std::optional<bool> Boolean() {
        // substr shortens itself at the end of the text, so a cut-off `tru` simply fails to match.
        // What follows the word is not checked here; `truex` fails when the caller next looks for
        // a comma or a closing bracket.
        if (_text.substr(_at, 4) == "true") {
            _at += 4;
            return true;
        }
        if (_text.substr(_at, 5) == "false") {
            _at += 5;
            return false;
        }
        return std::nullopt;
    }
    // A compact array of plain strings, integers and booleans; sets `any` when it holds one.
    bool CompactValues(bool& any) {
        if (!Take('['))
            return false;
        any = false;
        if (Take(']'))
            return true;
        for (;;) {
            // The first character picks the one reader that could accept the value. At the end of
            // the text the '\0' leads to Integer, which finds no digit and fails; so does the `]`
            // after a trailing comma, as in `[1,]`.
            const char c = _at < _text.size() ? _text[_at] : '\0';
            const bool value = c == '"'               ? PlainString().has_value()
                               : c == 't' || c == 'f' ? Boolean().has_value()
                                                      : Integer().has_value();
            if (!value)
                return false;
            any = true;
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

  private:
    std::string_view _text;
    std::size_t _at = 0;
};

}  // namespace

std::optional<SendRequest> SendRequest::Read(std::string_view frame) {
    Reader reader(frame);
    SendRequest request;
    enum : unsigned { OP = 1, VIEW = 2, NAME = 4, ARGS = 8, KEEP = 16, FROM = 32 };
    // One bit for each key met so far. It catches repeated keys during the loop and missing ones
    // after it, so the keys may come in any order.
    unsigned seen = 0;
    reader.SkipSpace();
    if (!reader.Take('{'))
        return std::nullopt;
    reader.SkipSpace();
    if (reader.Take('}'))
        return std::nullopt;
    for (;;) {
        reader.SkipSpace();
        auto key = reader.PlainString();
        if (!key)
            return std::nullopt;
        reader.SkipSpace();
        if (!reader.Take(':'))
            return std::nullopt;
        reader.SkipSpace();
        // A key given twice is left to the parser's rule.
        auto once = [&](unsigned bit) {
            const bool first = !(seen & bit);
            seen |= bit;
            return first;
        };
        if (*key == "op") {
            auto op = reader.PlainString();
            // An `op` that could not be read is an empty optional, which compares unequal to
            // "send", so this test covers that failure too.
            if (!once(OP) || op != "send")
                return std::nullopt;
        } else if (*key == "view") {
            auto view = reader.Integer();
            if (!once(VIEW) || !view || *view <= 0)
                return std::nullopt;
            // The cast cannot lose anything, since Integer returns only values within 32 bits.
            request.view = static_cast<int>(*view);
        } else if (*key == "name") {
            const std::size_t begin = reader.At();
            auto name = reader.PlainString();
            // The text is plain ASCII without escapes, so size() counts characters as well as
            // bytes.
            if (!once(NAME) || !name || name->empty() || name->size() > RelayFrame::MAX_TEXT)
                return std::nullopt;
            request.name = *name;
            // For `"hi"` in the frame, `name` is the two letters and `quotedName` all four
            // characters, ready to be copied into JSON without quoting again.
            request.quotedName = reader.Since(begin);
        } else if (*key == "args") {
            const std::size_t begin = reader.At();
            // `[]` is accepted and leaves hasArgs false; `[0]` sets it.
            if (!once(ARGS) || !reader.CompactValues(request.hasArgs))
                return std::nullopt;
            request.args = reader.Since(begin);
        } else if (*key == "keep") {
            auto keep = reader.Boolean();
            if (!once(KEEP) || !keep)
                return std::nullopt;
            request.keep = *keep;
        } else if (*key == "from") {
            auto from = reader.Integer();
            if (!once(FROM) || !from)
                return std::nullopt;
            request.from = *from;
        } else {
            // An unknown key is not skipped, because its value could be of a kind the Reader
            // cannot step over, such as an object.
            return std::nullopt;
        }
        reader.SkipSpace();
        if (reader.Take('}'))
            break;
        if (!reader.Take(','))
            return std::nullopt;
    }
    reader.SkipSpace();
    // Text after the closing brace or a missing `op`, `view` or `name` refuses the frame; `args`,
    // `keep` and `from` are optional.
    if (!reader.AtEnd() || (seen & (OP | VIEW | NAME)) != (OP | VIEW | NAME))
        return std::nullopt;
    // This view points to a string literal instead of the frame, so it stays valid for the whole
    // program.
    if (!(seen & ARGS))
        request.args = "[]";
    return request;
}

}  // namespace Tavrin::Services
