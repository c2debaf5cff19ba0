/*
 * Builds an owned item from an article number, which is kept even when the lookup finds no record,
 * or from a record already at hand.
 */
#include "data/playerCardJueseInfo.h"

#include "data/JsonDataManager.h"

playerCardJueseInfo::playerCardJueseInfo(int articleNo, int count) : nArtNo(articleNo), nNum(count)
{
    if (const CardJueseDaoju* article = JsonDataManager::shardJDManager()->GetArticleFromNo(articleNo))
        pArticle = *article;
}

playerCardJueseInfo::playerCardJueseInfo(const CardJueseDaoju& article, int count)
    : nArtNo(article.getnArtNo()), nNum(count), pArticle(article)
{
}
