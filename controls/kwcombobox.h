#pragma once

// The combo box of the library: a visible text per entry and, in ItemsEx, a hidden value
// beside it (a goods type's code beside its name), a caption label, and a flat frame with its
// own drop-down arrow in the library's colours.
#include "controls/kwcaptionlabel.h"

#include <QComboBox>
#include <QStringList>

enum TComboBoxStyle { csDropDown, csDropDownList };

class TKWCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TKWCustomComboBox(QWidget *parent = nullptr);

    // "名称&值": the part before the first "&" becomes the entry's text, the rest its value;
    // a text without "&" adds an entry without a value; an empty text adds nothing.
    void AddItemEx(const QString &text);
    // The values. Filling code keeps them in step with the entries by index.
    QStringList &ItemsEx() { return m_itemsEx; }
    const QStringList &ItemsEx() const { return m_itemsEx; }
    void SetItemsEx(const QStringList &values) { m_itemsEx = values; }
    // The value at `index`; empty when there is none (no selection, or fewer values).
    QString ItemEx(int index) const { return m_itemsEx.value(index); }
    // Empties the entries and the values.
    void Clear();

    QStringList Items() const;
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    QString Text() const { return currentText(); }
    void SetText(const QString &text);

    TComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle style);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);

    QString Caption() const { return m_caption->Caption(); }
    void SetCaption(const QString &caption) { m_caption->SetCaption(caption); }
    TLabelPosition CaptionPosition() const { return m_caption->Position(); }
    void SetCaptionPosition(TLabelPosition position) { m_caption->SetPosition(position); }
    bool AllowNull() const { return m_allowNull; }
    void SetAllowNull(bool allow) { m_allowNull = allow; }

    // The face: clKWFocus while focused, else white.
    QColor Color() const { return palette().color(QPalette::Base); }
    // The box of the drop-down arrow, inside the frame at the right end.
    QRect ArrowBox() const;

signals:
    // Raised when the person picks an entry or types, never when code sets the selection
    // or the text.
    void OnChange();
    void OnClick();

protected:
    // Returns false when it has dealt with the key.
    virtual bool KeyDown(QKeyEvent *e);
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void updateColours();

    TKWCaptionLabel *m_caption;
    QStringList m_itemsEx;
    int m_maxLength = 0;
    bool m_allowNull = true;
};

class TKWComboBox : public TKWCustomComboBox {
    Q_OBJECT
public:
    explicit TKWComboBox(QWidget *parent = nullptr);

    // Enter moves the focus on; off in a new combo, switched on by the forms that want it.
    bool TabOnEnter() const { return m_tabOnEnter; }
    void SetTabOnEnter(bool on) { m_tabOnEnter = on; }

protected:
    bool KeyDown(QKeyEvent *e) override;

private:
    bool m_tabOnEnter = false;
};
