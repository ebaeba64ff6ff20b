// Reading a pasted text as a number, and typing it.
#include "calc/tape/paste.h"

#include "calc/engine/hooks.h"

#include <cctype>
#include <regex>
#include <string>

namespace {

// A longer text is no number anyone pasted.
constexpr std::size_t MAX_PASTE = 200;
// The decimal point counts too, so 19 digits fit without one and 18 with one.
constexpr std::size_t MAX_TYPED = 19; // characters of a floating number's typed text
constexpr int MAX_EXPONENT = 99;
constexpr int WORD_LIMIT = 32767;     // the decimal mode's signed 16-bit word
// In the base modes the digits are a 16-bit pattern without a sign: hexadecimal FFFF is accepted,
// 10000 is not.
constexpr unsigned PATTERN_LIMIT = 0xFFFF;

// A0 is the no-break space of the Windows ANSI code page.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0'; }

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A decimal number as digits and a power of ten: value = ±digits × 10^scale, digits without
// leading or trailing zeros ("" for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;
};

std::string OnlyDigits(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// The decimal forms, tried in order; the first that matches the whole text reads it.
bool ReadDecimal(std::string_view text, Decimal& out)
{
    std::string body(text);
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        out.negative = body[0] == '-';
        body.erase(0, 1);
    }
    // The order settles texts that fit two forms: "1.234" is read by plain as a fraction before
    // dotGroups is tried, and "1,234" by commaGroups as 1234 before decimalComma. "12,34" is no
    // grouping and so becomes 12.34. This is why dotGroups asks for a decimal comma or at least
    // two grouping points.
    static const std::regex plain(R"(([0-9]*)(?:\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,4}))?)");
    static const std::regex commaGroups(R"(([0-9]{1,3}(?:,[0-9]{3})+)(?:\.([0-9]+))?)");
    static const std::regex blankGroups(R"(([0-9]{1,3}(?:[ \xA0][0-9]{3})+)(?:[,.]([0-9]+))?)");
    static const std::regex dotGroups(R"(([0-9]{1,3}(?:\.[0-9]{3})+),([0-9]+)|([0-9]{1,3}(?:\.[0-9]{3}){2,}))");
    static const std::regex decimalComma(R"(([0-9]+),([0-9]+))");
    std::smatch m;
    std::string whole, fraction;
    int exponent = 0;
    if (std::regex_match(body, m, plain)) {
        whole = m[1];
        fraction = m[2];
        // Each part of plain is optional, so an empty text, a lone "." or "e5" matches it and has
        // to be refused here.
        if (whole.empty() && fraction.empty())
            return false;
        // The pattern allows at most four exponent digits, so stoi cannot overflow.
        if (m[3].matched)
            exponent = std::stoi(m[3]);
    } else if (std::regex_match(body, m, commaGroups) || std::regex_match(body, m, blankGroups) ||
               std::regex_match(body, m, decimalComma)) {
        whole = OnlyDigits(m[1]);
        fraction = m[2];
    } else if (std::regex_match(body, m, dotGroups)) {
        // "1.234,5" fills groups 1 and 2, while "1.234.567" fills only group 3 and leaves the
        // fraction empty.
        whole = OnlyDigits(m[1].matched ? m[1].str() : m[3].str());
        fraction = m[2];
    } else {
        return false;
    }
    std::string digits = whole + fraction;
    // "1,250.50" gives the digits "125050" with scale -2; stripping the last zero below leaves
    // "12505" with scale -1, still 1250.5.
    int scale = exponent - int(fraction.size());
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        // The reset drops a minus sign as well, so "-0" is typed as a plain 0.
        out = Decimal{};
        return true;
    }
    digits.erase(0, first);
    while (digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    out.digits = digits;
    out.scale = scale;
    return true;
}

void TypeText(const std::string& text, std::vector<KeyCode>& keys)
{
    for (char c : text)
        keys.push_back(KeyCode(c));
}

bool IntegerModeKeys(std::string_view text, DisplayMode mode, std::vector<KeyCode>& keys)
{
    const unsigned base = mode == MODE_BINARY ? 2 : mode == MODE_OCTAL ? 8 : 16;
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty())
        return false;
    unsigned value = 0;
    std::string typed;
    for (char c : text) {
        unsigned char lower = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        // A character that is no digit maps to base itself, so the one test below refuses it along
        // with digits too large for the base, such as 8 in octal.
        unsigned digit = lower >= '0' && lower <= '9' ? lower - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : base;
        if (digit >= base)
            return false;
        value = value * base + digit;
        // Checked after each digit, so value is at most 0xFFFF before the next multiplication and
        // cannot overflow, however long the text is.
        if (value > PATTERN_LIMIT)
            return false;
        if (!typed.empty() || digit != 0)
            typed += char(lower); // the keypad's hexadecimal digits are the lower-case codes
    }
    // Leading zeros were skipped, so "007F" types 7f; a text of zeros alone leaves nothing and
    // types a single 0.
    TypeText(typed.empty() ? "0" : typed, keys);
    return true;
}

bool DecimalModeKeys(const Decimal& d, std::vector<KeyCode>& keys)
{
    // Trailing zeros are already stripped, so "12.0" arrives with scale 0 and passes.
    if (d.scale < 0)
        return false; // the integer mode has no fractions
    // Comes before the zeros are appended, since the scale can run into the thousands, and keeps
    // stoi to five digits at most.
    if (d.digits.size() + std::size_t(d.scale) > 5)
        return false;
    std::string typed = d.digits.empty() ? "0" : d.digits + std::string(std::size_t(d.scale), '0');
    // The magnitude is typed first and its sign flipped afterwards, so -32768 is refused just like
    // 32768.
    if (std::stoi(typed) > WORD_LIMIT)
        return false;
    TypeText(typed, keys);
    if (d.negative && !d.digits.empty())
        keys.push_back(KEY_FLIP_SIGN);
    return true;
}

bool FloatingModeKeys(const Decimal& d, DisplayMode mode, int fixDecimals, std::vector<KeyCode>& keys)
{
    // The number is first written out in full: "12505" with scale -1 becomes "1250.5", "5" with -3
    // becomes "0.005" and "15" with 3 becomes "15000".
    const int length = int(d.digits.size());
    std::string plain;
    if (d.digits.empty())
        plain = "0";
    else if (d.scale >= 0)
        plain = d.digits + std::string(std::size_t(d.scale), '0');
    else if (length > -d.scale)
        plain = d.digits.substr(0, std::size_t(length + d.scale)) + "." + d.digits.substr(std::size_t(length + d.scale));
    else
        plain = "0." + std::string(std::size_t(-d.scale - length), '0') + d.digits;
    if (plain.size() <= MAX_TYPED) {
        TypeText(plain, keys);
        if (d.negative && !d.digits.empty())
            keys.push_back(KEY_FLIP_SIGN);
        return true;
    }
    // The exponent form: d.ddd, E, the exponent.
    std::string mantissa = d.digits.substr(0, 1) + (length > 1 ? "." + d.digits.substr(1) : "");
    // The power of ten of the leading digit: 1.5e30 is held as "15" with scale 29, and 29 + 2 - 1
    // = 30.
    int exponent = d.scale + length - 1;
    if (d.negative) {
        // A negative mantissa is the display's text once its sign is flipped, so it must be
        // one the display shows whole: at most the fix decimals, and in the engineering mode
        // the mantissa that mode shows (below 8, or as 0.8 to 1).
        if (mode == MODE_ENGINEERING && d.digits[0] >= '8') {
            // -8.5e30 becomes 0.85 with exponent 31, the same value, but its two decimals now
            // count against fixDecimals.
            mantissa = "0." + d.digits;
            exponent += 1;
        }
        std::size_t point = mantissa.find('.');
        int decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
        if (decimals > fixDecimals)
            return false;
    }
    if (mantissa.size() > MAX_TYPED || exponent > MAX_EXPONENT || exponent < -MAX_EXPONENT)
        return false;
    TypeText(mantissa, keys);
    // The same key flips either sign, so its place matters: before KEY_EXPONENT it is meant for
    // the mantissa, after the exponent's digits for the exponent.
    if (d.negative)
        keys.push_back(KEY_FLIP_SIGN);
    keys.push_back(KEY_EXPONENT);
    TypeText(std::to_string(exponent < 0 ? -exponent : exponent), keys);
    if (exponent < 0)
        keys.push_back(KEY_FLIP_SIGN);
    return true;
}

} // namespace

bool PasteKeys(std::string_view text, DisplayMode mode, int fixDecimals, std::vector<KeyCode>& keys)
{
    // Measured before trimming, so surrounding blanks count towards the limit.
    if (text.size() > MAX_PASTE)
        return false;
    text = Trimmed(text);
    // Keys are gathered here and moved out only on success, so the readers may give up at any
    // point without touching the caller's vector.
    std::vector<KeyCode> typed;
    bool read = false;
    if (mode == MODE_BINARY || mode == MODE_OCTAL || mode == MODE_HEX) {
        read = IntegerModeKeys(text, mode, typed);
    } else {
        Decimal d;
        if (ReadDecimal(text, d))
            read = mode == MODE_DECIMAL ? DecimalModeKeys(d, typed) : FloatingModeKeys(d, mode, fixDecimals, typed);
    }
    if (read)
        keys = std::move(typed);
    return read;
}

int PasteNumber(std::string_view text)
{
    EngineState& e = Engine();
    std::vector<KeyCode> keys;
    // The keys are worked out before any is sent, so a refused text leaves a half-typed number as
    // it was.
    if (e.errorFlag || e.registerPending || e.fixPending || e.messageInput ||
        !PasteKeys(text, e.displayMode, e.fixDecimals, keys)) {
        if (auto beep = Hooks().beep)
            beep();
        return 0;
    }
    if (!e.resultShown && (e.entryLength > 0 || e.exponentEntry))
        DispatchKey(KEY_CLEAR);
    for (KeyCode key : keys)
        DispatchKey(key);
    return 1;
}
