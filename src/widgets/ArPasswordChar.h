#pragma once

#include <QChar>

class QLineEdit;

// Masks the edit's text, showing every character as `mask` ("*", "#", "?").
void SetPasswordChar(QLineEdit *edit, QChar mask);
