#include "controls/kwcaptionlabel.h"

#include <QEvent>

TKWBoundLabel::TKWBoundLabel(QWidget *control) : QLabel(control->parentWidget())
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A caption is painted on its parent's face: it never takes a click from a control it
    // overlaps (a check box or a button beside the edit it names).
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    setBuddy(control);
}

TKWCaptionLabel::TKWCaptionLabel(QWidget *control, int leftTop)
    : QObject(control), m_control(control), m_label(new TKWBoundLabel(control)), m_leftTop(leftTop)
{
    control->installEventFilter(this);
    m_label->installEventFilter(this);
    follow();
}

TKWCaptionLabel::~TKWCaptionLabel()
{
    delete m_label;
}

QString TKWCaptionLabel::Caption() const
{
    return m_label ? m_label->text() : QString();
}

void TKWCaptionLabel::SetCaption(const QString &caption)
{
    if (!m_label)
        return;
    m_label->setText(caption);
    m_label->adjustSize();
    follow();
}

void TKWCaptionLabel::SetPosition(TLabelPosition position)
{
    m_position = position;
    place();
}

void TKWCaptionLabel::place()
{
    if (!m_label)
        return;
    const QRect c = m_control->geometry();
    const QSize s = m_label->size();
    if (m_position == lpTop)
        m_label->move(c.left(), c.top() - s.height() - 4);
    else
        m_label->move(c.left() - s.width() - 8,
                      m_leftTop >= 0 ? c.top() + m_leftTop : c.top() + (c.height() - s.height()) / 2);
}

void TKWCaptionLabel::follow()
{
    if (!m_label)
        return;
    if (m_label->parentWidget() != m_control->parentWidget())
        m_label->setParent(m_control->parentWidget());
    m_label->setEnabled(m_control->isEnabled());
    m_label->setLayoutDirection(m_control->layoutDirection());
    // Without a caption there is nothing to show (an empty label would still cover its default
    // 100 x 30 pixels beside the control).
    m_label->setVisible(m_control->parentWidget() && !m_control->isHidden() && !m_label->text().isEmpty());
    place();
}

bool TKWCaptionLabel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize: place(); break;
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
        if (watched == m_control)
            follow();
        break;
    default: break;
    }
    return false;
}
