// An item the player owns: an article (card, role or prop) and how many of it. The article record is
// a copy of the static data's record taken when the item is made, so the item never points into a
// table that might be reloaded; `getpArticle` is null when the article number is not in the static
// data. Owned by UserInfo's item map; main thread only.
#pragma once

#include "data/CardJueseDaoju.h"

#include <optional>

class playerCardJueseInfo {
public:
    // Looks the article up in JsonDataManager's article table.
    explicit playerCardJueseInfo(int articleNo, int count = 0);
    playerCardJueseInfo(const CardJueseDaoju& article, int count);

    int getnArtNo() const { return nArtNo; }
    int getnNum() const { return nNum; }
    void setnNum(int value) { nNum = value; }
    const CardJueseDaoju* getpArticle() const { return pArticle ? &*pArticle : nullptr; }

private:
    int nArtNo = 0;
    int nNum = 0;
    std::optional<CardJueseDaoju> pArticle;
};
