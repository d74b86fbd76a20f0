#pragma once

#include "lookup/PaneCut.h"
#include "lookup/ResultPane.h"

#include <QPlainTextEdit>
#include <QString>

namespace xjt {

// A multi-line pane whose text reads and writes with CR LF line breaks, as the lookups expect.
//
// The document keeps lines as blocks, so a lone CR or LF would read back as CR LF and a no-break
// space as a space. The pane therefore remembers the exact text it was given and answers with it
// until the user edits; after an edit the text is rebuilt from the blocks. The lookups and hints
// write to it as their result pane.
//
// It shows what it was given within the bounds of PaneCut, with a mark where it cut; text() still
// answers with all of it, so only what is shown is cut.
class MemoEdit : public QPlainTextEdit, public ResultPane {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Appends at the end and scrolls there, as a typed line would.
    void appendText(const QString& text);

    void Clear() override;
    void AddLine(const QString& line) override;
    void ReplaceText(const QString& text) override;

private:
    QString TextFromBlocks() const;
    void ResumeAfterEdit();

    QString exact_;
    PaneCut cut_;
    bool exactIsCurrent_ = true;
    bool writing_ = false;
};

} // namespace xjt
