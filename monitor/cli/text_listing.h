#pragma once
// The default listing: a block of labelled lines per server, its players and, with --info, its
// server information.

#include "monitor/cli/listing.h"

namespace monitor::cli {

class TextListing : public ListingWriter {
public:
    explicit TextListing(bool wantsInfo) : m_wantsInfo(wantsInfo) {}
    QString Listing(const Outcome& outcome) override;

private:
    bool m_wantsInfo;
};

}  // namespace monitor::cli
