#include "ArPasswordChar.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

// The mask character comes from the style, so each masked edit gets a style
// of its own that answers with its character.
class TPasswordCharStyle final : public QProxyStyle
{
public:
    TPasswordCharStyle(QChar mask, QObject *parent)
        : m_mask(mask)
    {
        setParent(parent);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_mask.unicode();
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_mask;
};

} // namespace

void SetPasswordChar(QLineEdit *edit, QChar mask)
{
    if (!edit)
        return;
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyle(new TPasswordCharStyle(mask, edit));
}
