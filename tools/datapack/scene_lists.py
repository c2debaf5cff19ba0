"""Pictures preloaded before a screen change (Data/ImageData/...).

Every path must be a picture that ships (one of the placeholder-art lists provides it): the loading
overlay stays up until every listed picture has been loaded.
"""


def _seq(pattern, numbers):
    return [pattern % n for n in numbers]


# The first load of a run also loads these two lists: widgets every screen uses, and item pictures.
UI_COMMON = [
    "Image/PublicUI/Close.png",
    "Image/PublicUI/TitleBackground.png",
    "Image/PublicUI/CommonIcon_Ok.png",
    "Image/PublicUI/CommonIcon_Cancel.png",
    "Image/PublicUI/Tishi_BG.png",
    "Image/PublicUI/LoadingDoor.png",
    "Image/PublicUI/explainBtn.png",
    "Image/PublicUI/RoleHeadBG.png",
    "Image/PublicUI/KingIcon.png",
    "Image/PublicUI/Back.png",
    "Image/PveLayer/CP_GiveupLayerBG.png",
    "Image/PveLayer/CP_GiveUpTTFBG.png",
    "Image/PveLayer/CP_GiveUpBG1.png",
    "Image/BackPack/BKShop1.png",
    "Image/BackPack/BKShop2.png",
    "Image/BackPack/Titlebtn.png",
    "Image/BackPack/Titlebtn2.png",
    "Image/BackPack/Back.png",
    "Image/BackPack/CardBackground.png",
    "Image/BackPack/PropsBackground.png",
    "Image/BackPack/RoleBackground.png",
    "Image/BackPack/CurrencyBackground.png",
    "Image/BackPack/C_card_star.png",
    "Image/LoginLayer/ML_MoneyBG.png",
    "Image/LoginLayer/ML_MoneyIcon.png",
    "Image/LoginLayer/ML_CardIcon.png",
    "Image/LoginLayer/ML_AddIcon_N.png",
    "Image/LoginLayer/ML_Head_BG.png",
    "Image/LoginLayer/ML_NameBG.png",
    "Image/LoginLayer/ML_RoleHead.png",
] + _seq("Image/PublicUI/LoadingIcon%d.png", range(4))

CITY = [
    "Image/PublicUI/map0.jpg",
    "Image/PublicUI/map1.jpg",
    "Image/PublicUI/skyBuild4.png",
    "Image/PublicUI/new_msg.png",
    "Image/LoginLayer/mainBut.png",
    "Image/LoginLayer/award.png",
    "Image/LoginLayer/shop.png",
    "Image/LoginLayer/item.png",
    "Image/LoginLayer/Message.png",
    "Image/LoginLayer/achievement.png",
    "Image/LoginLayer/set.png",
    "Image/BackPack/018X.png",
] + (_seq("Image/PublicUI/storea%d.png", range(6)) + _seq("Image/PublicUI/storeb%d.png", range(6))
     + _seq("Image/PublicUI/facia%d.png", range(6)) + _seq("Image/PublicUI/No_store%d.png", range(6))
     + _seq("Image/PublicUI/yun%d.png", range(4)))

SHELVES = [
    "Image/LoginLayer/StoreBG3.png",
    "Image/ShelfLayer/SL_ExitIcon_N.png",
    "Image/ShelfLayer/SL_ExitIcon_S.png",
    "Image/ShelfLayer/SL_SMIcon_N.png",
    "Image/ShelfLayer/SL_StarsBGUnlock.png",
    "Image/ShelfLayer/SL_Stars_N.png",
    "Image/ShelfLayer/SL_Stars_D.png",
    "Image/ShelfLayer/SL_SmLockIcon.png",
    "Image/ShelfLayer/SL_SmYihuoIcon.png",
    "Image/ShelfLayer/SL_SmUnlockIcon.png",
    "Image/ShelfLayer/ShopManDialogBox_BG.png",
] + _seq("Image/ShelfLayer/GoodsShelf%d.png", range(1, 13))

STAGE = [
    "Image/LoginLayer/StoreBG3.png",
    "Image/ShelfLayer/SL_SMIcon_N.png",
    "Image/PveLayer/CP_GiveupIcon_N.png",
    "Image/PveLayer/no1.png",
    "Image/PveLayer/no2.png",
    "Image/PveLayer/no3.png",
    "Image/PveLayer/CP_TopicLayerBG.png",
    "Image/PveLayer/CP_TopicLayerBG17.png",
    "Image/PveLayer/CP_TopicIndexBG.png",
    "Image/PveLayer/CP_SchTimeIcon.png",
    "Image/PveLayer/CP_SchTimeIcon2.png",
    "Image/PveLayer/CP_AnswerBG_N.png",
    "Image/PveLayer/CP_AnswerBG_S.png",
    "Image/PveLayer/farme_boold.png",
    "Image/PveLayer/FingerEffect.png",
    "Image/PveLayer/CP_BossNameBG.png",
    "Image/PveLayer/C_PveWinBg.png",
    "Image/PveLayer/C_PveFailBg.png",
    "Image/PveLayer/C_BgWinLab.png",
    "Image/PveLayer/CP_WinICon.png",
    "Image/PublicUI/PropItemBG.png",
    "Image/PublicUI/Get_rect.png",
] + (_seq("Image/PveLayer/CP_AnswerIcon%d.png", range(4))
     + _seq("Image/PveLayer/boold_n%d.png", range(1, 11))
     + _seq("Image/ShelfLayer/GoodsShelf%d.png", range(1, 13))
     + ["Image/BackPack/AchiIcon_%s.png" % c for c in
        ("XW", "WS", "DL", "TY", "KX", "SS", "YL", "SH", "IQ", "YX")])

PVP = [
    "Image/PvpLayer/PVP_BG.png",
    "Image/PvpLayer/CP_PvpFunIcon2.png",
    "Image/PvpLayer/CP_PvpFunIcon4.png",
    "Image/PvpLayer/CP_PvpFunIcon8.png",
    "Image/PvpLayer/CP_PvpExit.png",
    "Image/PvpLayer/back.png",
    "Image/PvpLayer/Dv_WaitRivalBg.png",
    "Image/PvpLayer/CP_VsIcon.png",
    "Image/PvpLayer/CP_BgBG.png",
    "Image/PvpLayer/CP_SetBG.png",
    "Image/PvpLayer/CP_Useing.png",
    "Image/PvpLayer/CP_ScoreBarBG.png",
    "Image/PvpLayer/CP_ScoreBar.png",
    "Image/PvpLayer/CP_Responder.png",
    "Image/PvpLayer/PP_TopicLayerBG.png",
    "Image/PvpLayer/PP_TopicLayerBG17.png",
    "Image/PvpLayer/PP_TopicTypeLayer.png",
    "Image/PvpLayer/PP_AnswerBG_N.png",
    "Image/PvpLayer/PP_AnswerBG_S.png",
    "Image/PvpLayer/CP_IntegerStr.png",
    "Image/PublicUI/con_pp.png",
    "Image/PveLayer/CP_TopicLayerBG.png",
    "Image/PveLayer/CP_TopicLayerBG17.png",
    "Image/PveLayer/CP_AnswerBG_N.png",
    "Image/PveLayer/CP_AnswerBG_S.png",
    "Image/PublicUI/PropItemBG.png",
] + (_seq("Image/PvpLayer/CP_PvpRoom%d.png", range(5))
     + _seq("Image/PvpLayer/PP_AnswerIcon%d.png", range(4))
     + ["Image/PvpLayer/%s%d.png" % (p, i) for p in ("rc", "sm", "sh", "qd", "vip") for i in (0, 1)])

# Scene list ids (the message numbers that lead to the screen) and their list files.
SCENES = [
    ("2", "Data/ImageData/CityImageList.json", CITY),
    ("8", "Data/ImageData/ShelfImageList.json", SHELVES),
    ("10", "Data/ImageData/StageImageList.json", STAGE),
    ("302", "Data/ImageData/PvpImageList.json", PVP),
]
