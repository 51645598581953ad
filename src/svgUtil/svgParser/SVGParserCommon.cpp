/*
 * Turns the attribute texts of SVG elements into numbers, path commands and matrices. Two number
 * scanners serve different needs: matchNumber finds the numbers of a list, and parseLeadingNumber
 * reads one from the start of a text; convert makes the value in both cases. parsePathData cuts
 * its text into runs of a command letter and its numbers, and addRun turns each run into commands.
 * Malformed input does not stop the reading: missing numbers become NaN or a default, and unknown
 * parts are skipped.
 */
#include "svgUtil/svgParser/SVGParserCommon.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/runtime/Log.h"

namespace tristate {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLatin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isWordChar(char c) { return isLatin(c) || isDigit(c) || c == '_'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Length of the number that starts at s[i] in the path grammar, or 0.
std::size_t matchNumber(std::string_view s, std::size_t i) {
    // The token must have digits: "5." matches only "5" and ".5" matches whole, so "1.5.5" splits
    // into 1.5 and .5.
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t intStart = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    const bool haveInt = j > intStart;
    if (j + 1 < s.size() && s[j] == '.' && isDigit(s[j + 1])) {
        j += 1;
        while (j < s.size() && isDigit(s[j])) ++j;
    } else if (!haveInt) {
        return 0;
    }
    if (j < s.size() && s[j] == 'e') {
        // The exponent is scanned through k, and j moves only when a digit follows, so "2e" is
        // still 2.
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && isDigit(s[k])) {
            while (k < s.size() && isDigit(s[k])) ++k;
            j = k;
        }
    }
    return j - i;
}

// Converts a well-formed decimal token (sign, digits, fraction, exponent).
double convert(std::string_view token) {
    bool negative = false;
    // std::from_chars accepts a minus but no plus, so the sign is taken off here and put back at
    // the end.
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    double value = 0;
    auto res = std::from_chars(token.data(), token.data() + token.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero, as decimal parsing does.
        bool tiny = false;
        // from_chars reports both directions with the same error, so a negative exponent tells
        // them apart: 1e400 becomes infinity and 1e-400 becomes 0.
        for (std::size_t k = 0; k + 1 < token.size(); ++k)
            if ((token[k] == 'e' || token[k] == 'E') && token[k + 1] == '-') tiny = true;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (res.ec != std::errc()) {
        return kNaN;
    }
    return negative ? -value : value;
}

// NaN marks an argument the text did not supply, so a short run still gives a command.
double arg(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : kNaN; }

// The numbers of splitNumericArgs, converted without copying each token.
void numbersOf(std::string_view text, std::vector<double>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = matchNumber(text, i);
        if (len == 0) {
            // Whatever starts no number is skipped one character at a time, which drops commas and
            // spaces. No separator is needed: "10-5" gives 10 and -5.
            ++i;
            continue;
        }
        out.push_back(convert(text.substr(i, len)));
        i += len;
    }
}

std::vector<double> numbersOf(std::string_view text) {
    std::vector<double> out;
    numbersOf(text, out);
    return out;
}

// Adds the commands of one letter's run.
void addRun(SVGPathCommandList& out, char letter, const std::vector<double>& n) {
    if (letter == 'Z' || letter == 'z') {
        out.push_back(std::make_unique<SVGClosePathCommand>(std::string(1, letter)));
        return;
    }
    // A letter without numbers adds nothing, and an unknown one is then not logged either.
    if (n.empty()) return;
    std::size_t i = 0;
    switch (letter) {
        case 'M':
        case 'm': {
            out.push_back(std::make_unique<SVGMoveToCommand>(std::string(1, letter), arg(n, 0), arg(n, 1)));
            // Further pairs of the run are lines of the matching letter.
            const char line = letter == 'M' ? 'L' : 'l';
            // With "m 1 2 3 4 5" the move is (1, 2), then come l (3, 4) and l (5, NaN).
            for (i = 2; i < n.size(); i += 2)
                out.push_back(std::make_unique<SVGLineToCommand>(std::string(1, line), arg(n, i), arg(n, i + 1)));
            return;
        }
        case 'L':
        case 'l':
            for (; i < n.size(); i += 2)
                out.push_back(std::make_unique<SVGLineToCommand>(std::string(1, letter), arg(n, i), arg(n, i + 1)));
            return;
        case 'H':
        case 'h':
            // Each number is a line of its own. The missing y is passed as 0, and the letter kept
            // in the command tells that it was not given.
            for (; i < n.size(); ++i) out.push_back(std::make_unique<SVGLineToCommand>(std::string(1, letter), n[i], 0));
            return;
        case 'V':
        case 'v':
            for (; i < n.size(); ++i) out.push_back(std::make_unique<SVGLineToCommand>(std::string(1, letter), 0, n[i]));
            return;
        case 'C':
        case 'c':
            // Six numbers make one curve; with eight, the second curve holds two numbers and four
            // NaN.
            for (; i < n.size(); i += 6)
                out.push_back(std::make_unique<SVGCurveToCubicCommand>(std::string(1, letter), arg(n, i), arg(n, i + 1),
                                                                       arg(n, i + 2), arg(n, i + 3), arg(n, i + 4),
                                                                       arg(n, i + 5)));
            return;
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'S':
        case 's':
        case 'A':
        case 'a': return;  // curves the levels do not use: dropped with their numbers
        default: {
            std::string line = "Invalid PathCommand type: ";
            line.push_back(letter);
            engine::logLine(line);
        }
            return;
    }
}

}  // namespace

SVGPathCommandList SVGParserCommon::parseRectData(double x, double y, double width, double height) {
    SVGPathCommandList out;
    out.push_back(std::make_unique<SVGRectCommand>(x, y, width, height));
    return out;
}

SVGPathCommandList SVGParserCommon::parseCircleData(double x, double y, double r) {
    SVGPathCommandList out;
    out.push_back(std::make_unique<SVGCircleCommand>(x, y, r));
    return out;
}

SVGPathCommandList SVGParserCommon::parseEllipseData(double x, double y, double rx, double ry) {
    SVGPathCommandList out;
    out.push_back(std::make_unique<SVGEllipseCommand>(x, y, rx, ry));
    return out;
}

// Scans as numbersOf does but keeps the tokens as text; a change to one scan belongs in the other
// too.
std::vector<std::string> SVGParserCommon::splitNumericArgs(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t len = matchNumber(text, i);
        if (len == 0) {
            ++i;
            continue;
        }
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

// Takes no leading space, unlike parseLeadingNumber: " 5" gives NaN here and 5 there.
double SVGParserCommon::toNumber(std::string_view token) { return convert(token); }

// Reads the longest number at the start and ignores the rest: "12px" gives 12, "-.5e2" gives -50
// and "px" gives NaN.
double SVGParserCommon::parseLeadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t intStart = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    bool haveDigits = j > intStart;
    if (j < s.size() && s[j] == '.') {
        std::size_t k = j + 1;
        while (k < s.size() && isDigit(s[k])) ++k;
        if (k > j + 1) haveDigits = true;
        // A dot is taken when digits stand on either side, so "5." and ".5" are numbers and "."
        // alone is not.
        if (haveDigits) j = k;
    }
    if (!haveDigits) {
        // "Infinity" with an optional sign, as decimal parsing accepts.
        if (s.substr(intStart, 8) == "Infinity") {
            const bool neg = intStart > i && s[i] == '-';
            return neg ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        }
        return kNaN;
    }
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && isDigit(s[k])) {
            while (k < s.size() && isDigit(s[k])) ++k;
            j = k;
        }
    }
    std::string token(s.substr(i, j - i));
    if (!token.empty() && token.back() == '.') token.pop_back();  // "5." is 5
    return convert(token);
}

// Works run by run: "M10-5 20 0L3 4z" gives a move to (10, -5), lines to (20, 0) and (3, 4) and a
// close. Text before the first command letter is skipped.
SVGPathCommandList SVGParserCommon::parsePathData(std::string_view d, std::size_t maxCommands) {
    SVGPathCommandList out;
    std::vector<double> numbers;  // reused for every run
    std::size_t i = 0;
    // Skip to the first command letter.
    while (i < d.size() && !(isLatin(d[i]) && d[i] != 'E' && d[i] != 'e')) ++i;
    // The limit is tested between runs with <=, so reading goes on until the list is longer than
    // maxCommands, and that excess shows that the limit was passed. One long run can overshoot it
    // by more than one.
    while (i < d.size() && out.size() <= maxCommands) {
        const char letter = d[i];
        std::size_t j = i + 1;
        // The argument text runs to the next Latin letter other than a small e.
        while (j < d.size() && !(isLatin(d[j]) && d[j] != 'e')) ++j;
        numbersOf(d.substr(i + 1, j - i - 1), numbers);
        addRun(out, letter, numbers);
        // A capital E ends the arguments; what follows it up to the next
        // command letter belongs to no command.
        while (j < d.size() && !(isLatin(d[j]) && d[j] != 'E' && d[j] != 'e')) ++j;
        i = j;
    }
    return out;
}

Matrix SVGParserCommon::parseTransformation(std::string_view text) {
    Matrix m;
    if (text.empty()) return m;
    struct Item {
        std::string_view name;
        std::string_view args;
    };
    std::vector<Item> items;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && isWordChar(text[j])) ++j;
        std::size_t k = j;
        while (k < text.size() && isSpace(text[k])) ++k;
        if (k < text.size() && text[k] == '(') {
            const std::size_t close = text.find(')', k + 1);
            if (close == std::string_view::npos) break;  // no later item can close either
            items.push_back({text.substr(i, j - i), text.substr(k + 1, close - k - 1)});
            i = close + 1;
        } else {
            i = j;
        }
    }
    // The rightmost transform applies to a point first, and Matrix appends, so the items are taken
    // from the back. With "translate(10,0) scale(2)" the point (3, 0) is scaled to (6, 0) and then
    // moved to (16, 0).
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        std::string name(it->name);
        for (char& ch : name)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        const std::vector<double> n = numbersOf(it->args);
        constexpr double kDeg = std::numbers::pi / 180.0;
        if (name == "matrix") {
            m.concat(Matrix(arg(n, 0), arg(n, 1), arg(n, 2), arg(n, 3), arg(n, 4), arg(n, 5)));
        } else if (name == "translate") {
            m.translate(arg(n, 0), n.size() > 1 ? n[1] : 0.0);
        } else if (name == "scale") {
            const double sx = arg(n, 0);
            m.scale(sx, n.size() > 1 ? n[1] : sx);
        } else if (name == "rotate") {
            const double q = arg(n, 0) * kDeg;
            if (n.size() > 1) {
                const double cx = n[1];
                const double cy = n.size() > 2 ? n[2] : 0.0;
                // The centre is moved to the origin, the turn made there and the centre moved
                // back: rotate(90 10 10) takes (20, 10) over (10, 0) and (0, 10) to (10, 20).
                m.translate(-cx, -cy);
                m.rotate(q);
                m.translate(cx, cy);
            } else {
                m.rotate(q);
            }
        } else if (name == "skewx") {
            // x grows by y times the tangent: skewX(45) takes (0, 10) to (10, 10).
            m.concat(Matrix(1, 0, std::tan(arg(n, 0) * kDeg), 1, 0, 0));
        } else if (name == "skewy") {
            m.concat(Matrix(1, std::tan(arg(n, 0) * kDeg), 0, 1, 0, 0));
        }
    }
    return m;
}

std::optional<SVGViewBox> SVGParserCommon::parseViewBox(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Running on to i == text.size() closes the last part, which has no space after it. Parts
    // beyond the fourth are ignored, and missing ones come out as NaN.
    for (std::size_t i = 0; i <= text.size() && parts.size() < 4; ++i) {
        if (i == text.size() || isSpace(text[i])) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    auto part = [&](std::size_t k) { return k < parts.size() ? parseLeadingNumber(parts[k]) : kNaN; };
    return SVGViewBox{part(0), part(1), part(2), part(3)};
}

SVGPreserveAspectRatio SVGParserCommon::parsePreserveAspectRatio(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < lower.size()) {
        while (i < lower.size() && isSpace(lower[i])) ++i;
        std::size_t j = i;
        while (j < lower.size() && !isSpace(lower[j])) ++j;
        if (j > i) words.push_back(lower.substr(i, j - i));
        i = j;
    }
    SVGPreserveAspectRatio r;
    std::size_t w = 0;
    // The size test guards lower[5]. A leading defer sets the flag and moves the alignment to the
    // second word.
    if (lower.size() > 5 && lower.compare(0, 5, "defer") == 0 && isSpace(lower[5])) {
        r.defer = true;
        w = 1;
    }
    if (w < words.size()) r.align = words[w];
    // Any other word here is ignored and the default of meetOrSlice stays. The alignment itself is
    // taken in lower case without a check.
    if (w + 1 < words.size() && (words[w + 1] == "meet" || words[w + 1] == "slice")) r.meetOrSlice = words[w + 1];
    return r;
}

}  // namespace tristate
