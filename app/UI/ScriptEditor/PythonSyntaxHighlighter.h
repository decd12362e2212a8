#pragma once
#include <QHash>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

// Colours Python source in a script editor tab. Made on the tab's document,
// which owns it; the rules are those of PythonHighlightRules.
class PythonSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit PythonSyntaxHighlighter(QTextDocument* document);
    ~PythonSyntaxHighlighter() override;

    // A foreground of the named colour; a background when one is named;
    // bold, italic and underline when the style text holds those words (in
    // any case).
    static QTextCharFormat makeFormat(const QString& colour, const QString& style, const QString& background = {});
    // A copy of the named style; a default format for an unknown name.
    QTextCharFormat style(const QString& name) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    void initializeStyles();

    QHash<QString, QTextCharFormat> styles;
    // By PythonHighlightRules::Style.
    QList<QTextCharFormat> formatsByStyle;
};
