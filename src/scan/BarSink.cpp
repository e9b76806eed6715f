// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarSink.h"

#include "Fllist.h"

// Copies what the row needs from `record`, which lives only during the call.
void TBarRows::AddBar(double value, const std::string &label, const TFileObject &record)
{
    FRows.push_back(TBarRow { value, label, record.Size(), record.DiskSize(), record.TimeStamp(), record.Links() });
}
