#pragma once
// --json: one array of server objects, each written as soon as its server is done, with every
// character of the servers' texts.

#include "monitor/cli/listing.h"

namespace monitor::cli {

class JsonListing : public ListingWriter {
public:
    explicit JsonListing(bool wantsInfo) : m_wantsInfo(wantsInfo) {}
    QString Opening() override;
    QString Listing(const Outcome& outcome) override;
    QString Closing() override;

private:
    bool m_wantsInfo;
    int m_written = 0;
};

}  // namespace monitor::cli
