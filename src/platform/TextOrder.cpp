#include "platform/TextOrder.h"

#include <QCollator>

#include <algorithm>

namespace TextOrder {

namespace {

struct State {
    // The desktop's collation (LC_COLLATE) where no default locale was set.
    explicit State(const QLocale& from) : madeFor(from), collator(from.collation()), folding(from.collation())
    {
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    QLocale madeFor;  // QLocale() when made
    QCollator collator;
    Folding folding;
};

// A collator is not to be shared between threads, and making one is far
// dearer than a comparison: one per thread, kept while the locale stays.
// The state is held by plain pointers, which no thread end destroys: the
// database's LIKE and collation may still be called while the program's
// objects are torn down at its exit, after this thread's own objects are
// gone. Until then a thread's end frees its state.
thread_local State* t_state = nullptr;
thread_local bool t_ended = false;

struct ThreadEnd {
    ~ThreadEnd()
    {
        delete t_state;
        t_state = nullptr;
        t_ended = true;
    }
};

State& state()
{
    const QLocale now;
    if (!t_state || t_state->madeFor != now) {
        if (!t_ended) {
            thread_local ThreadEnd end;
            (void)end;
        }
        delete t_state;
        t_state = new State(now);
    }
    return *t_state;
}

}  // namespace

Folding::Folding(const QLocale& locale) : m_locale(locale)
{
    for (char32_t c = 0; c < m_ascii.size(); ++c) {
        const QString f = make(c);
        m_ascii[c] = f.size() == 1 ? f.at(0).unicode() : 0;
    }
}

QStringView Folding::of(char32_t c) const
{
    auto it = m_others.constFind(c);
    if (it == m_others.cend()) {
        if (m_others.size() > 4096)  // a text of every script is no reason to keep them all
            m_others.clear();
        it = m_others.insert(c, make(c));
    }
    return *it;
}

// A digit as its value; the locale's small letters; a letter without a capital of its own ("ß", a
// ligature) as its capitals written small; then the folding of the letters
// that have more than one small form ("ς" and "σ"). Qt has no full case
// folding of its own, but the locale's capitals and small letters (ICU's
// special casing) give it.
QString Folding::make(char32_t c) const
{
    // A digit of any script matches its value: the grid shows "١٠٠" where
    // the user may type "100".
    if (QChar::category(c) == QChar::Number_DecimalDigit)
        return QString(QChar(u'0' + QChar::digitValue(c)));
    const QString one = QString::fromUcs4(&c, 1);
    QString out;
    for (const char32_t d : m_locale.toLower(one).toUcs4()) {
        const QString small = QString::fromUcs4(&d, 1);
        const QString capital = m_locale.toUpper(small);
        out += capital.size() > small.size() ? m_locale.toLower(capital) : small;
    }
    out = out.toCaseFolded();
    return out.isEmpty() ? one.toCaseFolded() : out;
}

const Folding& folding() { return state().folding; }

const QCollator& collator() { return state().collator; }

int compare(QStringView a, QStringView b) { return compare(collator(), a, b); }

int compare(const QCollator& order, QStringView a, QStringView b)
{
    if (a == b)  // the commonest tie in a long list, for the price of a memcmp
        return 0;
    const int c = order.compare(a, b);
    return c != 0 ? c : Folded(a).text().compare(Folded(b).text());
}

Folded::Folded(QStringView text) : Folded(text, TextOrder::folding()) {}

Folded::Folded(QStringView text, const Folding& folding)
{
    const qsizetype n = text.size();
    // The commonest text first: characters that fold to one unit from a table.
    m_folded.resize(n);
    qsizetype i = 0;
    for (char16_t u; i < n && (u = text[i].unicode()) < 0x80 && folding.ascii(u) != 0; ++i)
        m_folded[i] = folding.ascii(u);
    m_folded.resize(i);
    m_size = i;
    const auto add = [&](qsizetype at, qsizetype units, QStringView folded) {
        if (m_starts.empty()) {
            if (units == 1 && folded.size() == 1) {
                m_folded.append(folded.front().unicode());
                ++m_size;
                return;
            }
            m_starts.reserve(size_t(n) + 1);
            for (qsizetype k = 0; k < m_size; ++k)
                m_starts.push_back({k, k});
        }
        m_starts.push_back({at, m_folded.size()});
        m_folded.append(folded.utf16(), folded.size());
        ++m_size;
    };
    while (i < n) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            if (const char16_t f = folding.ascii(u); f != 0) {
                add(i, 1, QStringView(&f, 1));
                ++i;
                continue;
            }
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            add(i, 2, folding.of(QChar::surrogateToUcs4(u, text[i + 1].unicode())));
            i += 2;
        } else {
            add(i, 1, QChar::isSurrogate(u) ? text.sliced(i, 1) : folding.of(u));  // a lone half stays as it is
            ++i;
        }
    }
    if (!m_starts.empty())
        m_starts.push_back({n, m_folded.size()});
}

qsizetype Folded::matchAcross(qsizetype k, QStringView folded) const
{
    const qsizetype from = m_starts[size_t(k)].folded;
    const qsizetype to = from + folded.size();
    if (to > m_folded.size() || text().sliced(from, folded.size()) != folded)
        return -1;
    qsizetype end = k;
    while (m_starts[size_t(end)].folded < to)
        ++end;
    return m_starts[size_t(end)].folded == to ? end : -1;
}

Found Folded::find(QStringView folded, qsizetype from) const
{
    if (folded.isEmpty())
        return {};
    if (m_starts.empty()) {
        const qsizetype at = text().indexOf(folded, std::max<qsizetype>(from, 0));
        return at < 0 ? Found{} : Found{at, folded.size()};
    }
    const auto byFolded = [](const Start& s, qsizetype at) { return s.folded < at; };
    const auto bySource = [](const Start& s, qsizetype at) { return s.source < at; };
    if (from > m_starts.back().source)
        return {};
    qsizetype at = std::lower_bound(m_starts.begin(), m_starts.end(), from, bySource)->folded;
    while ((at = text().indexOf(folded, at)) >= 0) {
        // Only a match that begins and ends between characters counts.
        const auto start = std::lower_bound(m_starts.begin(), m_starts.end(), at, byFolded);
        if (start->folded == at) {
            const qsizetype k = start - m_starts.begin();
            if (const qsizetype end = matchAt(k, folded); end >= 0)
                return {offsetOf(k), offsetOf(end) - offsetOf(k)};
        }
        ++at;
    }
    return {};
}

QString fold(QStringView text) { return Folded(text).text().toString(); }

}  // namespace TextOrder
