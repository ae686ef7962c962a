#pragma once

#include <showcore/SlideRecipe.h>

#include <QString>

namespace parvell::engine {

// What the caption of the picture stored as `storedName` says, dates in the
// system's long date format; empty when the show has no captions or the
// picture no date.
QString captionFor(const show::ShowOptions& options, const QString& storedName);

// The Linux engine's text for captions: the words above, drawn with Qt in
// the system's face, semibold.
class SlideText : public show::SlideText {
public:
    std::string captionWords(const show::ShowOptions& options,
                             std::string_view storedName) override;
    show::TextCoverage drawCaption(std::string_view text, int textHeight, int maxWidth) override;
};

} // namespace parvell::engine
