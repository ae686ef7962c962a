#pragma once

#include <showcore/InputRules.h>

#include <QObject>

namespace parvell::engine {

// Ends the program when the user does what the core's InputRules say ends
// a show: in screensaver mode any key, click, wheel or a real move of the
// pointer; in window mode only Escape. Installed as an event filter on the
// show's windows, it only turns Qt's events into the rule's input.
class InputGuard : public QObject {
    Q_OBJECT
public:
    enum class Kind { Screensaver, Window };
    explicit InputGuard(Kind kind, int exitCode = 0, QObject* parent = nullptr);

    // The status the program ends with when the user ends it.
    void setExitCode(int code) { m_exitCode = code; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    show::InputRules m_rules;
    int m_exitCode;
};

} // namespace parvell::engine
