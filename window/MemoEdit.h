#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace xjt {

// A multi-line pane whose text reads and writes with CR LF line breaks, as the lookups expect.
//
// The document keeps lines as blocks, so a lone CR or LF would read back as CR LF and a no-break
// space as a space. The pane therefore remembers the exact text it was given and answers with it
// until the user edits; after an edit the text is rebuilt from the blocks.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Appends at the end and scrolls there, as a typed line would.
    void appendText(const QString& text);

private:
    QString TextFromBlocks() const;

    QString exact_;
    bool exactIsCurrent_ = true;
    bool writing_ = false;
};

} // namespace xjt
