/*
 * Derives the display values of a segment's split table from each row's cumulative time, distance
 * and rate, using the unit factors and digit counts in Units. A row whose label starts with R, in
 * either case, is a rate row, and every other row is a time row. computeDerived first walks the
 * rows bottom-up to find the time row below each row. It then walks top-down, keeping the time row
 * above, so a time row gets its lap time and speed, and a rate row gets a count spread over the
 * span between the time rows around it. Results are rounded half-to-even, with at most 22 places.
 */
#include "detail/DetailCalculation.h"

#include "app/clsLibrary.h"
#include "platform/AppError.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace DetailCalculation {

namespace {

// A factor that is zero, infinite or NaN counts as 1, so an unset unit leaves values unscaled and
// is never divided by.
double factorOrOne(double f) { return (std::isfinite(f) && f != 0.0) ? f : 1.0; }

// A number, shown in its general text form and sorted by its value; a result
// that is no finite number (a huge quotient) shows nothing rather than "inf".
Value numberText(double d)
{
    if (!std::isfinite(d))
        return Value::null();
    return Value(d);
}

// Rounds first and then applies numberText, so an infinite or NaN input still shows as nothing.
Value roundedText(double d, qint32 digits) { return numberText(roundHalfEven(d, digits)); }

}  // namespace

bool isRateRow(const QString& label) { return !label.isEmpty() && label.at(0).toUpper() == QLatin1Char('R'); }

double roundHalfEven(double value, qint32 digits)
{
    if (!std::isfinite(value))
        return value;
    // Beyond 22 places a double holds nothing more to round.
    const int places = std::clamp(digits, 0, 22);
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    // std::nearbyint uses the current rounding mode, which is round-to-nearest-even by default.
    // For example, 2.5 at 0 places gives 2, and 0.125 at 2 places scales to 12.5 and gives 0.12.
    // If scaling overflows, the value comes back unrounded.
    double r = std::isfinite(scaled) ? std::nearbyint(scaled) / scale : value;
    if (r == 0.0)
        r = 0.0;  // no "-0"
    return r;
}

// An empty value, a value that throws AppError on conversion, or a non-finite value falls back to
// defaultDigits, and a non-finite default becomes 0. The result is clamped to 0..22 before it is
// made whole, so "-4" gives 0 and "30" gives 22.
qint32 digitsOf(const Value& digits, double defaultDigits)
{
    double d = defaultDigits;
    try {
        if (!digits.isNullOrEmpty())
            d = digits.toDouble();
    } catch (const AppError&) {
    }
    if (!std::isfinite(d))
        d = std::isfinite(defaultDigits) ? defaultDigits : 0.0;
    return Value::roundToLong(std::clamp(d, 0.0, 22.0));
}

std::vector<Derived> computeDerived(const std::vector<Row>& rows, const Units& u)
{
    const size_t n = rows.size();
    std::vector<bool> rate(n);
    for (size_t i = 0; i < n; ++i)
        rate[i] = isRateRow(rows[i].label);

    // The time row below each row: its time and distance (0 when none).
    std::vector<double> nextCum(n, 0.0), nextDist(n, 0.0);
    double belowCum = 0.0, belowDist = 0.0;
    // The i-- > 0 form counts n-1 down to 0 without the unsigned index wrapping. Row i reads
    // belowCum before it updates it, so it gets the time row strictly below it. Rate rows never
    // update it, so consecutive rate rows share one value. For example, with rows T(60s,100m), R,
    // R, T(130s,200m), both R rows get 130 and 200.
    for (size_t i = n; i-- > 0;) {
        nextCum[i] = belowCum;
        nextDist[i] = belowDist;
        if (!rate[i]) {
            belowCum = rows[i].cumTime.value_or(0.0);
            belowDist = rows[i].distance.value_or(0.0);
        }
    }

    const double fdSpeed = factorOrOne(u.speedDistanceFactor);
    const double ftSpeed = factorOrOne(u.speedTimeFactor);
    const double fd = factorOrOne(u.distanceFactor);
    const double fr = factorOrOne(u.rateFactor);
    const QLocale locale;  // looked up once for all the rows

    std::vector<Derived> out(n);
    double aboveCum = 0.0;  // the time row above
    for (size_t i = 0; i < n; ++i) {
        const Row& row = rows[i];
        Derived& d = out[i];
        const double prev = aboveCum;
        if (rate[i]) {
            d.lLap = Value::null();
            d.lspeed = Value::null();
            // The span runs from the time row above (0 at the top) to the time row below (0 at the
            // bottom). For example, a rate of 20 between 60s and 130s with 200m below gives
            // 20/70*200, about 57.14. A zero span shows 0 instead of dividing.
            const double span = nextCum[i] - prev;
            if (span != 0.0)
                d.ldips = row.rate ? roundedText(*row.rate / span * nextDist[i], u.dipsDigits) : Value::null();
            else
                d.ldips = numberText(0.0);
            // A rateType of 1 shows the rate scaled by fr. Any other type shows its reciprocal
            // scaled by fr, which is why a zero rate shows nothing there.
            if (!row.rate)
                d.dRateDisplay = Value::null();
            else if (u.rateType == 1)
                d.dRateDisplay = roundedText(*row.rate * fr, u.rateDigits);
            else if (*row.rate == 0.0)
                d.dRateDisplay = Value::null();  // no strokes per minute for an empty rate
            else
                d.dRateDisplay = roundedText((1.0 / *row.rate) * fr, u.rateDigits);
        } else {
            const double cum = row.cumTime.value_or(0.0);
            double lap = cum - prev;
            // A lap of zero or less, for example a missing time read as 0 or a time not later than
            // the row above, is shown as a lap of 0 with a speed of 0.
            if (lap > 0.0) {
                // Speed is the distance divided by fd, times fdSpeed, divided by the lap times
                // ftSpeed, rounded to speedDigits.
                d.lspeed = roundedText((row.distance.value_or(0.0) / fd) * fdSpeed / (lap * ftSpeed), u.speedDigits);
            } else {
                lap = 0.0;
                d.lspeed = numberText(0.0);
            }
            d.lLap = Value(clsLibrary::SecondsToTime(lap, locale));
            d.ldips = Value::null();
            d.dRateDisplay = Value::null();
            d.resetRate = 0.0;
            // Only time rows move aboveCum, so every rate row between two time rows measures from
            // the same earlier time.
            aboveCum = cum;
        }
        // A row without a time keeps cumTimeDisplay as Derived left it.
        if (row.cumTime)
            d.cumTimeDisplay = clsLibrary::SecondsToTime(*row.cumTime, locale);
    }
    return out;
}

}  // namespace DetailCalculation
