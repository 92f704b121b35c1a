#include "model/pane_form.h"

#include "foundation/archive.h"

void SPaneForm::Serialize(XQ::CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(imageName);
        ar.WriteInt(state);
        ar.WriteInt(rect.left);
        ar.WriteInt(rect.top);
        ar.WriteInt(rect.Width());
        ar.WriteInt(rect.Height());
        ar.WriteInt(positionX);
        ar.WriteInt(rect.right - positionX);
        return;
    }
    imageName = ar.ReadString();
    state = ar.ReadInt();
    int left = ar.ReadInt();
    int top = ar.ReadInt();
    int width = ar.ReadInt();
    int height = ar.ReadInt();
    if (width < 0 || height < 0 || width > 4096 || height > 4096)
        throw XQ::CArchiveException(XQ::CArchiveException::generic, "bad pane size");
    rect = CRect(left, top, left + width, top + height);
    ar.ReadInt();
    ar.ReadInt();
    positionX = rect.right;
}
