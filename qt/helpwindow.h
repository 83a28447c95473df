// The simulator's help: the project's own documentation (docs/*.md and the
// README, built into the program), shown in one window.
#pragma once
#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    QTextBrowser* browser() const { return text; }

private:
    QTextBrowser* text;
};

// Shows the help window, created at the first call; it stays for the run.
void ShowHelp(QWidget* owner);
