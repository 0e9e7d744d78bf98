// The satellite search: one candidate per user-interface language, the user's first.
#include "SatelliteResources.h"

#include "ExecutableName.h"

#include <string>

namespace {

// Asks Windows for the locale's abbreviated language name, such as "ENU" for English (United
// States). If GetLocaleInfoW fails, it returns an empty string, and the caller skips that
// language.
std::wstring LanguageAbbreviation(LANGID language)
{
    wchar_t abbreviation[16] = {};
    const LCID locale = MAKELCID(language, SORT_DEFAULT);
    if (GetLocaleInfoW(locale, LOCALE_SABBREVLANGNAME, abbreviation, 16) == 0)
        return std::wstring();
    return abbreviation;
}

HMODULE LoadForLanguage(const std::wstring& base, LANGID language)
{
    const std::wstring abbreviation = LanguageAbbreviation(language);
    if (abbreviation.empty())
        return nullptr;
    // For example, base "C:\Tools\Morvane" and "ENU" give "C:\Tools\MorvaneENU.dll".
    const std::wstring path = base + abbreviation + L".dll";
    // As data: the module's code never runs, only its resources are read.
    return LoadLibraryExW(path.c_str(), nullptr,
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

}  // namespace

HMODULE LoadSatelliteResources()
{
    const std::wstring base = ExecutablePathWithoutExtension();
    // Without the executable's path there is no name to try.
    if (base.empty())
        return nullptr;
    const LANGID userLanguage = GetUserDefaultUILanguage();
    const LANGID systemLanguage = GetSystemDefaultUILanguage();
    if (HMODULE module = LoadForLanguage(base, userLanguage))
        return module;
    // The system language is tried only when it differs, because the same file has already failed
    // to load.
    if (systemLanguage != userLanguage)
        return LoadForLanguage(base, systemLanguage);
    return nullptr;
}
