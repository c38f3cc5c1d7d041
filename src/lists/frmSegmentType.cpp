#include "lists/frmSegmentType.h"

#include <QLineEdit>

namespace {
const RecordWindow::Config SegmentTypeConfig{
    "frmSegmentType",
    "tblSegmentType",
    "lSegmentTypeID",
    "Select lSegmentTypeId, sSegmentType, sDescription, sComments FROM tblSegmentType WHERE fSysLock = 0",
    3300,
    "Segment Type",
    6,
    "Segment Type",
    7476,
    5124,
    true,
    true,
    "segment type"};
}

frmSegmentType::frmSegmentType(QWidget* parent) : RecordWindow(SegmentTypeConfig, parent)
{
    txtSegmentType = addTextRow(1, "txtSegmentType", "lblSegmentType", "Segment Type:");
    txtDescription = addTextRow(2, "txtDescription", "lblDescription", "Description:");
    txtComments = addTextRow(3, "txtComments", "lblComments", "Comments:");
    requireField(txtSegmentType, "Segment Type");

    addColumn("lSegmentTypeId", "lSegmentTypeId", 0);
    addColumn("sSegmentType", "Segment Type", 2400);
    addColumn("sDescription", "Description", 4200);
    Form_Load();
}

qint32 frmSegmentType::deleteIds_m(const QString& ids)
{
    // Nothing deleted: the rows were gone already (one still in use is
    // refused by the database, and said as such). The delete goes on to
    // refresh the lists, which then show what there is.
    const qint32 deleted = RecordWindow::deleteIds_m(ids);
    if (deleted == 0)
        showMessage(text_m(4283,
                           QStringLiteral("The selected segment types had already been deleted elsewhere, so there "
                                          "was nothing left to delete. The list now shows the segment types there "
                                          "are.")),
                    64);
    return deleted;
}
