// The feed line decoder, and the choice of a decoder by the format or by the first line.
#include "host/bundled/RecordDecoder.h"

#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SnapshotDecoder.h"
#include "host/bundled/SnapshotRecord.h"

namespace bundled {
namespace {

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Chooses its format at the first line that is not blank and keeps it through replays: the
// same input comes round again.
class DetectingDecoder final : public RecordDecoder {
public:
    DetectingDecoder(const SymbolDirectory& directory, std::shared_ptr<FeedCounts> counts)
        : m_directory(directory), m_counts(std::move(counts))
    {
    }

    bool Decode(std::string_view line, TimedRecord& record) override
    {
        if (m_chosen == nullptr) {
            if (IsBlank(line))
                return false;
            m_chosen = MakeDecoder(LooksLikeSnapshotRecord(line) ? FeedFormat::TwseDsp : FeedFormat::Feed, m_directory,
                                   m_counts);
        }
        return m_chosen->Decode(line, record);
    }

    void Reset() override
    {
        if (m_chosen != nullptr)
            m_chosen->Reset();
    }

private:
    const SymbolDirectory& m_directory;
    const std::shared_ptr<FeedCounts> m_counts;
    std::unique_ptr<RecordDecoder> m_chosen;
};

} // namespace

bool FeedLineDecoder::Decode(std::string_view line, TimedRecord& record)
{
    if (!m_parser.Parse(line, m_event))
        return false;
    BuildRecordInto(m_event, record.bytes);
    record.time = m_event.time;
    return true;
}

std::unique_ptr<RecordDecoder> MakeDecoder(FeedFormat format, const SymbolDirectory& directory,
                                           std::shared_ptr<FeedCounts> counts)
{
    switch (format) {
    case FeedFormat::Feed:
        return std::make_unique<FeedLineDecoder>();
    case FeedFormat::TwseDsp:
        return std::make_unique<SnapshotDecoder>(directory, std::move(counts));
    case FeedFormat::Detect:
        break;
    }
    return std::make_unique<DetectingDecoder>(directory, std::move(counts));
}

} // namespace bundled
