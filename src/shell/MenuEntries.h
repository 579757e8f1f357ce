#pragma once

#include <QList>
#include <QString>
#include <QStyle>

// How an entry of the main window is enabled.
enum NMenuGate {
    mgMenu,       // by the view right on gate (or gate2) while logged in
    mgLoggedOut,  // exactly while nobody is logged in
    mgLoggedIn,   // exactly while somebody is logged in
    mgAlways,     // always
    mgFree,       // not touched by the rights: enabled when it can open something
};

struct TMenuEntry
{
    QString name;       // action name, also the module name (ArModules.h)
    QString caption;
    QString category;
    QString shortcut;   // portable key text, empty for none
    NMenuGate gate;
    int menu = 0;
    int menu2 = 0;      // second menu of a two-menu gate, 0 for none
    QStyle::StandardPixmap icon;
};

struct TRibbonButton
{
    QString action;
    QString caption;    // empty: the action's caption
};

struct TRibbonToolbar
{
    QString caption;    // may be empty
    QList<TRibbonButton> buttons;
};

struct TRibbonPage
{
    QString caption;
    QList<TRibbonToolbar> toolbars;
};

// Every entry of the main window, in the order of its action list.
const QList<TMenuEntry> &MenuEntries();
// The ribbon's pages, toolbars and buttons, in order.
const QList<TRibbonPage> &RibbonPages();
