/*
 * Rebuilds one page of a message dialog from the pages after it, changing the page list in place
 * without calling Refresh.
 */
#include "windowing/just_concat_dlg.h"

namespace KZ {

CJustConcatDlg::CJustConcatDlg(int paragraphs, std::string separator, QWidget* owner, int size,
                               int type, int defaultResult)
    : CJustMessageDlg(std::vector<std::string>(static_cast<std::size_t>(std::max(1, paragraphs))),
                      size, type, owner, defaultResult),
      m_separator(std::move(separator)) {}

void CJustConcatDlg::AppendAndJoin(int index, const std::string& text, int target) {
    if (index < 0 || index >= ParagraphCount()) return;
    Paragraph(index) += text;
    Join(target);
}

void CJustConcatDlg::Join(int target) {
    if (target < 0 || target >= ParagraphCount()) return;
    std::string joined;
    // With separator ", " and target 0, the paragraphs "A", "", "B" after it give "A, B": an empty
    // one adds neither text nor separator.
    for (int i = target + 1; i < ParagraphCount(); ++i) {
        if (!joined.empty() && !Paragraph(i).empty()) joined += m_separator;
        joined += Paragraph(i);
    }
    Paragraph(target) = joined;
}

} // namespace KZ
