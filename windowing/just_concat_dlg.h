#pragma once
// A message dialog whose page 0 is joined from numbered paragraphs.
#include <string>
#include <vector>

#include "windowing/just_message_dlg.h"

namespace KZ {

class CJustConcatDlg : public CJustMessageDlg {
public:
    CJustConcatDlg(int paragraphs, std::string separator, QWidget* owner, int size, int type,
                   int defaultResult);

    // Paragraph `index` += text, then Join(target).
    void AppendAndJoin(int index, const std::string& text, int target);
    // Paragraph `target` becomes the paragraphs after it, in order, with the
    // separator between two of them that are not empty.
    void Join(int target);
    std::string& Paragraph(int index) { return PagesRef()[index]; }
    const std::string& Paragraph(int index) const { return Pages()[index]; }
    int ParagraphCount() const { return static_cast<int>(Pages().size()); }
    const std::string& Separator() const { return m_separator; }

private:
    std::string m_separator;
};

} // namespace KZ
