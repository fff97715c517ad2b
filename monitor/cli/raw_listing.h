#pragma once
// --raw DELIMITER: one line per server with its fields so delimited, and with --players one line
// per player after it and an empty line, for scripts that split lines.

#include "monitor/cli/listing.h"

namespace monitor::cli {

class RawListing : public ListingWriter {
public:
    RawListing(QString delimiter, bool wantsPlayers)
        : m_delimiter(std::move(delimiter)), m_wantsPlayers(wantsPlayers) {}
    QString Listing(const Outcome& outcome) override;

private:
    QString Field(QByteArray text) const;

    QString m_delimiter;
    bool m_wantsPlayers;
};

}  // namespace monitor::cli
