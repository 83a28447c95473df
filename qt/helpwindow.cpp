/*
 * Shows the built-in Markdown documentation in one top-level window with Back and Contents
 * buttons. Only one such window exists for the whole run.
 */
#include "qt/helpwindow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle("QV Lumetta Help");
    text = new QTextBrowser(this);
    // Links between the documents stay inside the help; links to the web
    // open in the user's browser.
    text->setOpenExternalLinks(true);
    // Relative links in the documents are looked up in these resource folders, in order.
    text->setSearchPaths({":/docs", ":/"});

    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton("< &Back", this);
    auto* contents = new QPushButton("&Contents", this);
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, text, &QTextBrowser::backward);
    // Back follows the browser's history, so it stays disabled until a link has been followed.
    connect(text, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    // home() goes back to the first source that was set, help.md.
    connect(contents, &QPushButton::clicked, text, &QTextBrowser::home);
    bar->addWidget(back);
    bar->addWidget(contents);
    bar->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(text);
    text->setSource(QUrl("qrc:/docs/help.md"), QTextDocument::MarkdownResource);
    resize(720, 640);
}

void ShowHelp(QWidget* owner)
{
    // A QPointer becomes null when the window is destroyed, for example together with its owner,
    // so the next call creates a new window instead of using a dangling pointer.
    static QPointer<HelpWindow> help;
    if (!help)
        help = new HelpWindow(owner);
    help->show();
    help->raise();
    help->activateWindow();
}
