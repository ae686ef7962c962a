#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

namespace parvell {

// The about box: made for one showing, modal, destroyed by its owner.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

public slots:
    void OKButtonClick();

private:
    QFrame* createPanel();
    QPushButton* createOkButton();
};

} // namespace parvell
