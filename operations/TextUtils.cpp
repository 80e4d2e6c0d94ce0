/*
 * Converts between wide text, UTF-8 and numbers, and holds the process-wide resource lookup.
 * WideToUtf8 and Utf8ToWide decode one code point at a time and hand it to AppendUtf8 or
 * AppendWide. Numbers are written through classic-locale streams and read by a digit loop,
 * wcstod_l or a stream, so setlocale does not change the results. The lookup slot is the one piece
 * of state that changes after creation, and its mutex guards both access points.
 */
#include "operations/TextUtils.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <locale>
#include <mutex>
#include <sstream>

#include <locale.h>

namespace morvex {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// A "C" locale object for the *_l conversions, independent of setlocale.
locale_t ClassicCLocale() {
    // Made once, on the first call, and kept for the life of the process, so callers must not free
    // it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past 0x10FFFF have no UTF-8 form. An unpaired surrogate passed on by
    // WideToUtf8 therefore comes out as EF BF BD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC splits into 2, 0x02 and 0x2C, giving the bytes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendWide(std::wstring& out, char32_t c) {
    // With a four-byte wchar_t one element holds any code point; with a two-byte one, values from
    // 0x10000 up need a surrogate pair.
    if constexpr (sizeof(wchar_t) >= 4) {
        out.push_back(static_cast<wchar_t>(c));
    } else {
        if (c >= 0x10000) {
            // The remaining 20 bits are split ten and ten: 0x1F600 becomes 0xF600, then D83D and
            // DE00.
            c -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
}

// A local static exists from its first use on, so static initialisers in other files can install a
// lookup too.
std::mutex& ResourceMutex() {
    static std::mutex m;
    return m;
}

ResourceLookup& ResourceSlot() {
    static ResourceLookup lookup;
    return lookup;
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) < 4) {
            c &= 0xFFFF;
            // A high surrogate is joined only with a low one right after it, and the extra
            // increment skips that second half. Without a partner it goes on alone and AppendUtf8
            // replaces it.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        size_t len = 0;
        char32_t c = 0;
        // Smallest code point that needs len bytes. It rejects overlong forms: C0 80 decodes to 0,
        // below 0x80.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2; c = b & 0x1F; min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3; c = b & 0x0F; min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4; c = b & 0x07; min = 0x10000;
        } else {
            AppendWide(out, kReplacement);
            ++i;
            continue;
        }
        size_t k = 1;
        // On leaving the loop, k is the number of bytes that belonged together; k < len means the
        // text ended or a non-continuation byte came too early.
        for (; k < len && i + k < text.size(); ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) break;
            c = (c << 6) | (n & 0x3F);
        }
        if (k < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            AppendWide(out, kReplacement);
            // The byte that broke the sequence is not skipped but decoded afresh: E2 41 gives
            // U+FFFD followed by "A".
            i += k;
            continue;
        }
        AppendWide(out, c);
        i += len;
    }
    return out;
}

std::wstring FormatInt(int32_t value) {
    return FormatInt64(value);
}

std::wstring FormatInt64(int64_t value) {
    std::wostringstream s;
    s.imbue(std::locale::classic());
    s << value;
    return s.str();
}

std::wstring FormatFloat(float value) {
    std::wostringstream s;
    s.imbue(std::locale::classic());
    s << value;
    std::wstring text = s.str();
    // Widen the exponent to three digits: e+06 -> e+006.
    const size_t e = text.find(L'e');
    if (e != std::wstring::npos && e + 1 < text.size()) {
        // Skips the "e" and the sign, which the stream writes even for positive exponents. In
        // "1e+06" digits is 3 and count is 2, so one zero goes in.
        const size_t digits = e + 2;
        const size_t count = text.size() - digits;
        if (count < 3) text.insert(digits, 3 - count, L'0');
    }
    return text;
}

int32_t WideTextToInt(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    int64_t v = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        v = v * 10 + (text[i] - L'0');
        // The cap keeps v * 10 + 9 within int64 however many digits follow. It lies beyond the
        // int32 range with either sign, so the clamps below still apply.
        if (v > int64_t{1} << 32) v = int64_t{1} << 32;  // already out of range
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

float WideTextToFloat(std::wstring_view text) {
    const std::wstring copy(text);  // wcstod needs a terminated string
    // The null end pointer means trailing text is ignored: "12.5px" gives 12.5.
    const double d = wcstod_l(copy.c_str(), nullptr, ClassicCLocale());
    return static_cast<float>(d);
}

bool StreamTextToFloat(std::wstring_view text, float& value) {
    std::wistringstream s{std::wstring(text)};
    s.imbue(std::locale::classic());
    // The stream stores a value in its target even when extraction fails, so it reads into a local
    // and the caller's variable is set only on success.
    float v = 0.0f;
    s >> v;
    if (s.fail()) return false;
    value = v;
    return true;
}

double RoundHalfAway(double x) {
    // Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
    return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

int32_t TruncateToInt(double value) {
    // Casting NaN or an out-of-range double to an int is undefined behaviour, so these cases must
    // be settled before the cast.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::wstring IntToPlatformString(int32_t value) {
    return FormatInt(value);
}

std::wstring Int64ToPlatformString(int64_t value) {
    return FormatInt64(value);
}

int32_t PlatformStringToInt(std::wstring_view text) {
    return WideTextToInt(text);
}

bool IsAllDigits(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

void SetResourceLookup(ResourceLookup lookup) {
    std::lock_guard<std::mutex> g(ResourceMutex());
    ResourceSlot() = std::move(lookup);
}

std::wstring GetLocalizedString(const std::wstring& key, const wchar_t* fallback) {
    ResourceLookup lookup;
    {
        // The function is copied under the lock and called after it is released. A lookup may thus
        // call back into these functions without deadlock, and replacing it meanwhile does not
        // destroy the copy in use.
        std::lock_guard<std::mutex> g(ResourceMutex());
        lookup = ResourceSlot();
    }
    if (lookup) {
        // An empty string that was found counts as a result; only nullopt leads to the fallback.
        if (std::optional<std::wstring> found = lookup(key)) return *found;
    }
    return fallback ? std::wstring(fallback) : std::wstring();
}

}  // namespace morvex
