// Sets a process locale for a test and restores the previous one.
#pragma once

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace testsupport {

// "," as decimal point and "." for grouping, every three digits.
class CommaNumpunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping string holds digit counts as raw byte values, so this is the byte 3 and not the
    // character '3'. The last count repeats, which turns 1234567 into 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

class CommaNumpunctWide : public std::numpunct<wchar_t> {
protected:
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

inline std::locale CommaDecimalFacetLocale() {
    // Each locale constructor takes over the facet made with new. A locale built from facets this
    // way has no name, so name() gives "*".
    return std::locale(std::locale(std::locale::classic(), new CommaNumpunct), new CommaNumpunctWide);
}

// Name of an installed locale whose decimal point is ",", or null.
inline const char* InstalledCommaDecimalLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                             "nl_NL.UTF-8", "de_DE", "fr_FR"}) {
        try {
            std::locale loc(name);
            if (std::use_facet<std::numpunct<char>>(loc).decimal_point() == ',') return name;
        } catch (const std::runtime_error&) {
        }
    }
    return nullptr;
}

class LocaleGuard {
public:
    // oldC_ is declared before old_, so the C locale's name is copied before std::locale::global
    // can change it.
    explicit LocaleGuard(const std::locale& loc)
        : oldC_(std::setlocale(LC_ALL, nullptr)), old_(std::locale::global(loc)) {
        if (loc.name() != "*") std::setlocale(LC_ALL, loc.name().c_str());
    }
    ~LocaleGuard() {
        // For a named old_, global() also sets the C locale, so the saved C name has to go back
        // last.
        std::locale::global(old_);
        std::setlocale(LC_ALL, oldC_.c_str());
    }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

private:
    std::string oldC_;
    std::locale old_;
};

}  // namespace testsupport
