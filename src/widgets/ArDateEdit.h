#pragma once

#include <QDateTimeEdit>

// Date edit: "dd/MM/yyyy" with a calendar popup (Alt+Down or F4).
class TDateEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Time edit: 24-hour "HH:mm".
class TTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit TTimeEdit(QWidget *parent = nullptr);
};
