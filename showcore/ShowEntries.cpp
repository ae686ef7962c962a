/*
 * Sorts archive entries into roles and words the reasons for leaving one unread. The size checks
 * go by the claimed size alone, so they can run before any content is read.
 */
#include "showcore/ShowEntries.h"

#include "showcore/ShowOptions.h"

namespace parvell::show {

namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
bool isOptionsName(std::string_view name) {
    constexpr std::string_view options = "options.ini";
    if (name.size() != options.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
        if (c != options[i])
            return false;
    }
    return true;
}

} // namespace

// Position matters as well as name: an "Options.ini" further on counts as a picture if it has
// content, while an empty first one is still the options.
EntryRole entryRole(int index, std::string_view name, std::uint32_t size) {
    if (index == 0 && isOptionsName(name))
        return EntryRole::Options;
    return size > 0 ? EntryRole::Picture : EntryRole::Nothing;
}

std::string optionsSizeProblem(std::uint32_t size) {
    if (std::int64_t(size) <= kMaxOptionsBytes)
        return {};
    return "\"Options.ini\" claims " + std::to_string(size) +
           " bytes, far more than a show's options ever take";
}

std::string pictureSizeProblem(std::string_view name, std::uint32_t size) {
    if (std::int64_t(size) <= kMaxPictureEntryBytes)
        return {};
    return std::string(name) + ": it claims " + std::to_string(size) + " bytes, more than the " +
           std::to_string(kMaxPictureEntryBytes >> 20) + " MiB a picture may have";
}

} // namespace parvell::show
