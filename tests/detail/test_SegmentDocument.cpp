// The segment as the detail window edits it, without any widget: loading,
// the derived columns in the chosen units, and saving.
#include "DetailFixture.h"
#include "support/PinnedLocale.h"

#include "detail/clsSegmentDocument.h"

#include <QSignalSpy>

using Col = clsSegmentRows::Column;

namespace {
// Each test gets a fresh document built from the running app's database and strings. It is reset
// before the fixture's teardown, so it never outlives the objects it was built from.
struct SegmentDocument : DetailFixture {
    // Every expected string below is written in the C locale's decimal point and time format.
    // Holding this member pins that locale for the whole test.
    const PinnedLocale c;  // shows C's forms ("00:02'10.00", "4.17")
    std::unique_ptr<clsSegmentDocument> doc;

    void SetUp() override
    {
        DetailFixture::SetUp();
        doc = std::make_unique<clsSegmentDocument>(*app->DatabaseAdo_Po(), *app->Strings_po());
    }
    void TearDown() override
    {
        doc.reset();
        DetailFixture::TearDown();
    }

    // Reads one column of the first row whose label matches, going by row index. A missing label
    // gives "<no row>", which fails the comparison visibly rather than returning an empty text.
    QString shown(const char* label, int column)
    {
        Recordset& rs = *doc->rows();
        for (int r = 0; r < rs.RecordCount(); ++r)
            if (rs.valueAt(r, Col::colLabel).asText() == QLatin1String(label))
                return rs.valueAt(r, column).asText();
        return QStringLiteral("<no row>");
    }
    // A header the document leaves unset comes back as "-". A unit it does not know therefore
    // shows as "-" in the compared list.
    QStringList captions() const
    {
        const clsSegmentUnits::Headers h = doc->headers();
        return {h.rate.value_or("-"), h.dips.value_or("-"), h.speed.value_or("-"), h.distance.value_or("-")};
    }
};
}  // namespace

TEST_F(SegmentDocument, LoadsWorksOutAndSavesASegment)
{
    QSignalSpy replaced(doc.get(), &clsSegmentDocument::rowsReplaced);
    QSignalSpy headers(doc.get(), &clsSegmentDocument::headersChanged);
    // An unknown segment id fails without loading and without announcing any new rows.
    EXPECT_FALSE(doc->retrieve(99));
    EXPECT_FALSE(doc->loaded());
    EXPECT_EQ(replaced.count(), 0);

    // Loading segment 1 replaces the rows and the headers once each and leaves the document
    // unchanged.
    ASSERT_TRUE(doc->retrieve(1));
    EXPECT_EQ(doc->segmentID(), 1);
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(headers.count(), 1);
    // T002's lap is 130 s, shown as 00:02'10.00. T001 covers 500 m in 120 s, giving 4.17 m/s. R001
    // at 2 s per cycle travels 4.1667 × 2 ≈ 8.33 m per cycle.
    EXPECT_EQ(shown("T002", Col::colLap) + " " + shown("R001", Col::colDips) + " " + shown("T001", Col::colSpeed),
              "00:02'10.00 8.33 4.17");
    EXPECT_FALSE(doc->dirty());

    // A distance typed into a row reaches the database with the next save.
    QSignalSpy dirty(doc.get(), &clsSegmentDocument::dirtyChanged);
    Recordset& rs = *doc->rows();
    rs.MoveFirst();
    // Moving to the first row makes the search start from the top.
    rs.Find(QStringLiteral("sSegmentDetailLabel = 'T002'"));
    rs.Fields(Col::colDistance).Value(Value(1100.0));
    rs.Update();
    // The edit goes straight into the rows, bypassing the document. So the test marks it dirty and
    // asks for the derived columns itself.
    doc->setDirty(true);
    doc->recalculate();
    EXPECT_EQ(shown("T002", Col::colSpeed), "8.46");  // 1100 m in its 130 s lap
    doc->save(QStringLiteral("failed"), QStringLiteral("gone"));
    EXPECT_FALSE(doc->dirty());
    // Two changes of the dirty flag: set by the edit, cleared by the save.
    EXPECT_EQ(dirty.count(), 2);
    EXPECT_EQ(scalar("SELECT dDistance FROM tblSegmentDetail WHERE sSegmentDetailLabel = 'T002'").toDouble(), 1100.0);
}

// Each unit setter must announce new headers once, relabel the four unit captions, recompute the
// shown values and mark the segment changed. The stored rate column keeps its value throughout.
TEST_F(SegmentDocument, UnitChangesRecalculateRelabelAndMarkTheSegmentChanged)
{
    const struct {
        const char* name;
        void (clsSegmentDocument::*set)(qint32);
        qint32 id;
        QStringList captions;
        const char* speedT001;
        const char* rateR001;
    } cases[] = {
        {"feet: captions only",
         &clsSegmentDocument::setDistanceType,
         5,
         {"Rate (s/cyc)", "DiPS (ft)", "Speed (m/s)", "Dist (ft)"},
         "4.17",
         "2"},
        {"ft/min",
         &clsSegmentDocument::setSpeedType,
         4,
         {"Rate (s/cyc)", "DiPS (m)", "Speed (ft/min)", "Dist (m)"},
         "820.2",
         "2"},
        {"strokes per minute",
         &clsSegmentDocument::setRateType,
         2,
         {"Rate (str/min)", "DiPS (m)", "Speed (m/s)", "Dist (m)"},
         "4.17",
         "30"},
        {"unknown speed",
         &clsSegmentDocument::setSpeedType,
         99,
         {"Rate (s/cyc)", "DiPS (m)", "-", "Dist (m)"},
         "4.1667",
         "2"},
        {"unknown distance",
         &clsSegmentDocument::setDistanceType,
         99,
         {"Rate (s/cyc)", "-", "Speed (m/s)", "-"},
         "4.17",
         "2"},
    };
    // Every case reloads segment 1, so units set by the previous case do not carry over. The spy
    // is made after loading, so only the setter's own header signal is counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(doc->retrieve(1));
        QSignalSpy headers(doc.get(), &clsSegmentDocument::headersChanged);
        ((*doc).*c.set)(c.id);
        EXPECT_EQ(headers.count(), 1);
        EXPECT_EQ(captions(), c.captions);
        // In ft/min, 4.1667 m/s × 60 / 0.3048 ≈ 820.2. In strokes per minute, 60 / 2 s = 30. An
        // unknown speed unit shows 4.1667 instead of 4.17, with "-" as its caption.
        EXPECT_EQ(shown("T001", Col::colSpeed), c.speedT001);
        EXPECT_EQ(shown("R001", Col::colRateDisplay), c.rateR001);
        EXPECT_EQ(shown("R001", Col::colRate), "2");  // the stored rate stays
        EXPECT_TRUE(doc->dirty());
    }
    // Feet for both, as the menu sets them: 500 typed as feet in 2 minutes.
    ASSERT_TRUE(doc->retrieve(1));
    doc->setDistanceType(5);
    doc->setSpeedType(4);
    // Once feet is chosen, the stored 500 is read as feet: 500 ft over 2 minutes is 250 ft/min.
    EXPECT_EQ(shown("T001", Col::colSpeed), "250");
}
