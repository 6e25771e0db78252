#pragma once

#include "platform/backend/title_data_source.h"

// The in-process title-data source: answers every read at once with the packaged defaults of
// the asked keys that exist, as a backend holding exactly those entries would. For play
// without a server and for tests.
class PackagedTitleDataSource : public TitleDataSource {
  public:
    void GetTitleData(const std::vector<std::string>& keys, Completed completed) override;
};
