#pragma once

// The plain message box of every program (the tip boxes, the boxes with the caller's caption,
// the Yes/No questions): a sign, the text and Qt's standard buttons in the programs' language.
// The text breaks at its own line breaks and wraps between words, or inside a word longer than
// the line (a folder's path, a printer's address), so nothing of it is cut; the box grows with
// it up to the screen's height, and only a text taller than that scrolls.

#include "foundation/baseform.h"

#include <QDialogButtonBox>

class QLabel;
class QScrollArea;

// The text of the box, laid out for the width it is given.
class TWrappedText : public QWidget {
    Q_OBJECT
public:
    TWrappedText(const QString &text, QWidget *parent = nullptr);

    QString Text() const { return m_text; }
    // The widest of its lines unwrapped.
    int NaturalWidth() const;
    // The lines it takes at `width`, and their height.
    int LineCount(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

class TMessageBox : public TBaseForm {
    Q_OBJECT
public:
    enum TSign { Information, Warning, Critical, Question };

    // `defaultButton` NoButton: the first of `buttons`. Esc gives Cancel, else No, else the
    // only button.
    TMessageBox(TSign sign, const QString &caption, const QString &text, QDialogButtonBox::StandardButtons buttons,
                QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton, QWidget *parent = nullptr);

    QLabel *img_Sign = nullptr;
    TWrappedText *lb_Text = nullptr;
    QScrollArea *TextScroll = nullptr; // shown only when the text is taller than the screen allows
    QDialogButtonBox *Buttons = nullptr;

    // The button pressed (Esc: as said above).
    QDialogButtonBox::StandardButton Pressed() const { return m_pressed; }

private:
    QDialogButtonBox::StandardButton m_pressed = QDialogButtonBox::NoButton;
};

// Shows the box modally over the active window and returns the button pressed.
QDialogButtonBox::StandardButton
ShowMessageBoxOf(TMessageBox::TSign sign, const QString &caption, const QString &text,
                 QDialogButtonBox::StandardButtons buttons,
                 QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
