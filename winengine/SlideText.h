#pragma once

#include <showcore/SlideRecipe.h>

#include <string>
#include <string_view>

namespace parvell::win {

// What the caption of the picture stored under `storedName` says, as the
// user's Windows writes it: the picture's name, or the day it was taken in
// the user's long date format (the ISO text when Windows cannot format
// that day). Empty for no caption.
std::wstring captionFor(const show::ShowOptions& options, std::string_view storedName);

// The Windows engine's text for captions: the words above, drawn with GDI
// in Segoe UI Semibold, grey smoothing (not ClearType: the coverage is the
// text's alpha).
class SlideText : public show::SlideText {
public:
    std::string captionWords(const show::ShowOptions& options,
                             std::string_view storedName) override;
    show::TextCoverage drawCaption(std::string_view text, int textHeight, int maxWidth) override;
};

} // namespace parvell::win
