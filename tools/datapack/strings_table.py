"""The UI string table (Data/JsonData/ChangeString.json): key, text, and the screen that shows it.

Formats are printf-style and take their arguments in the order the screens pass them; the third
column says which arguments a format expects. URLs are settings: web pages on the local reference
server (http://127.0.0.1:17080/pages/...), the resource-version endpoint on the same server.
"""

from tables import BANKS

PAGES = "http://127.0.0.1:17080/pages/"

STRINGS = [
    # ---- dialogs, tips and overlays shared by every screen
    ("quxiao", "取消", "cancel button of every two-button dialog (exit, server error, phone change, re-sign, save profile)"),
    ("queren", "确认", "confirm button of every dialog (exit, no network, reconnect, server error, phone change, re-sign, save profile)"),
    ("PromptMessage", "提示", "title of the one- and two-button dialogs"),
    ("OkBtn", "确定", "OK button: settings, shop-manager offer, exchange success"),
    ("CancleBtn", "取消", "cancel button: settings, shop-manager offer"),
    ("Waiting", "请稍候...", "wait overlay shown while a request is out"),
    ("ConfirmExit", "真的要离开热闹的答题小城吗？", "back-key exit dialog"),
    ("NetworkFailed", "网络好像断开了，请检查网络后点击确认重试。", "login screen without network"),
    ("AccountUnreadable", "本机保存的账号文件无法读取，已原样保留。继续游戏将以新游客身份登录，原文件会另存一份。",
     "login screen notice: the saved account file exists but cannot be read"),
    ("noconnectReq", "和服务器的连接断开了，点击确认重新连接。", "reconnect dialog after a lost connection"),
    ("SysMessage", "服务器开了个小差，点击确认重新登录。", "dialog for a server error without a tip of its own"),
    ("StampNotEnough", "印花数量不够哦，再去收集一些吧！", "tip for server error 8804 (PvP room entry, prize exchange)"),
    ("ShelfLocked", "先在前一个货架拿到星星，这里才会开放哦！", "tip for server error 8805 (a shelf whose shelf before it has no star)"),
    ("SceneUnavailable", "这里暂时进不去，请稍后再试。", "error panel: a reply that could not build the next scene (a malformed shelf list)"),
    ("ShopManLocked", "店长还没开放，先去货架上多拿些星星吧！", "tip for server error 8806 (the shop manager too early or resting)"),

    # ---- fonts: GetTTFName(n) gives "Data/strings/" + the text of "<n>_android"
    ("1_android", "shelvio_round.ttf", "font number 1"),
    ("2_android", "shelvio_cartoon.ttf", "font number 2: login version label, loading overlay, error panel"),
    ("3_android", "shelvio_bold.ttf", "font number 3"),

    # ---- web pages and the resource endpoint (settings)
    ("RESOURCE_URL", "http://127.0.0.1:17080/resource/version/", "resource-version check; the installed version number is appended"),
    ("LogInURL", PAGES + "login.html", "announcement web view opened after the resource check"),
    ("AboutURL", PAGES + "about.html", "settings: about button"),
    ("HelpURL", PAGES + "help.html", "settings: help button"),
    ("UserAgreementURL", PAGES + "agreement.html", "prize exchange: user agreement link"),
    ("GoodsExplainURL", PAGES + "goods.html", "prize notice details: goods explanation link"),
    ("ExchangeTerminalURL", PAGES + "terminal.html?no=%d", "prize notice details: pick-up shops link; %d = goods number"),

    # ---- settings
    ("BackgroundMusic", "背景音乐", "settings: music slider label"),
    ("BackgroundSound", "游戏音效", "settings: effect slider label"),

    # ---- city and shelves
    ("LockMsg", "这家店还没开张，先去闯前面的店铺吧！", "city: tip when a locked store is tapped"),
    ("ShopManTalk", "有本事来挑战我！", "shelves: the shop manager's talk bubble"),

    # ---- novice guidance (hostess bubble, about 40 characters at most)
    ("Rookie001", "欢迎来到答题小城！点一下这家文具店，开始你的第一次闯关吧。", "guide step 1: city, first store"),
    ("Rookie002", "每个货架都是一道关卡，点这里开始答题！", "guide step 1: shelves, first shelf"),
    ("Rookie003", "选出正确的答案，10道题答对6道就能过关哦。", "guide step 1: question board, the right answer"),
    ("Rookie004", "有印花掉下来了！快点击它，集齐印花能换真实奖品。", "guide step 1: quiz stage, the falling stamp"),
    ("Rookie005", "闯关成功！去天空中的对战城，和其他玩家比一比吧。", "guide step 2: city sky building / shelves exit button"),
    ("Rookie006", "选一个房间，马上为你匹配对手！", "guide step 2: PvP lobby, first room"),
    ("Rookie007", "打开背包看看你的宝贝，还能把题卡合成得更厉害哦。", "guide step 4: city menu and backpack button, backpack compounding tab"),
    ("Rookie008", "对战前可以在这里装备题卡、道具和角色，带上它们更容易赢。", "guide step 5: PvP battle-settings button and panel"),
    ("Rookie009", "印花攒够了！点击兑换，把奖品带回家吧。", "guide step 5: prize catalogue, first exchangeable goods"),
    ("Rookie010", "放入2到5张题卡，点击合成就能得到一张新题卡。", "guide step 4: card compounding page"),
    ("Rookie011", "点这里看看印花能换哪些奖品。", "guide step 3: city award button, prize catalogue"),
    ("Rookie012", "选一个对战馆，每个馆掉落的高级印花都不一样。", "guide step 2: PvP lobby, first hall"),

    # ---- introduction pages: the story, one paragraph per page ("WorldPage" + the page number 0-6)
    ("WorldPage0", "热闹的答题小城里，街道两旁开满了小店，每家店的货架上都藏着有趣的问题。", "introduction page 1"),
    ("WorldPage1", "每家店都有一位店长，他们学识渊博，又爱出难题，正等着聪明的挑战者上门。", "introduction page 2"),
    ("WorldPage2", "走到货架前答题吧：十道题答对六道，就能点亮货架上的星星。", "introduction page 3"),
    ("WorldPage3", "闯关时常会掉下印花，把它们收集起来，就能在城里换到真实的奖品。", "introduction page 4"),
    ("WorldPage4", "天空中漂浮着一座对战城，在那里和全城的玩家比一比，看谁答得又快又准。", "introduction page 5"),
    ("WorldPage5", "星星越多，开张的店铺就越多。打败店长，赢得皇冠，成为小城里最博学的人！", "introduction page 6"),
    ("WorldPage6", "我是小城的引导员，会一路陪着你。准备好了吗？点一下屏幕，我们出发吧！", "introduction page 7"),

    # ---- quiz stage
    ("ShopManager", "店长", "shop-manager stage: boss name bar"),
    ("GiveGift", "送礼过关", "shop-manager stage: give-a-gift choice"),
    ("KickIt", "挑战店长", "shop-manager stage: fight choice"),
    ("YinhuaTopic", "印花题", "question board header of the stamp question (question 11)"),
    ("PveSuccessStr", "恭喜你打败了店长！新的店铺已经为你开张。", "shop manager beaten"),
    ("PveFailStr", "差一点就赢了！店长还在等你再来挑战。", "shop manager not beaten"),
    ("ContinuePk", "继续挑战", "shop manager not beaten: fight-again button"),
    ("PresentConfirm1", "店长正在休息，送他%d张购物卡就能马上挑战，要送吗？", "offer to end the shop manager's rest; %d = price"),
    ("PresentSM", "送店长%d张购物卡，就能直接通过这一关，要送吗？", "offer to pass the shop manager with a gift; %d = price"),
    ("GiftPoor", "购物卡不够了，先去商店逛逛吧。", "shop-manager offer: tip when the shopping cards are short"),
    ("GiveUpPve", "现在放弃，这一关就白答啦，确定要放弃吗？", "give-up confirmation during a stage"),
    ("GoOnAnwser", "继续答题", "give-up confirmation: go on"),
    ("GiveUpAnwser", "放弃", "give-up confirmation: give up"),

    # ---- stamps, prize notice and stamp examination
    ("GoldStamp", "高级印花：", "stamp examination / prize notice: gold stamps held / needed"),
    ("SilverStamp", "普通印花：", "stamp examination / prize notice: silver stamps held / needed"),
    ("SilverStampPlace", "普通印花掉落：", "stamp examination / prize notice: followed by the shelf name"),
    ("advancedStampCollect", "高级印花掉落：对战%s", "stamp examination / prize notice; %s = PvP hall name"),
    ("FindSilverStamp", "去闯关", "stamp examination / prize notice: back to the city"),
    ("FindGoldStamp", "去对战", "stamp examination / prize notice: to the PvP hall"),

    # ---- PvP matching and duel
    ("WaitingRival", "正在为你寻找对手...", "rival-waiting layer"),
    ("PairFailed", "暂时没有合适的对手，稍后再来吧！", "rival-waiting layer: no rival found"),
    ("HaveNoYinhua", "这个房间需要印花才能进入，先去收集一些吧！", "rival-waiting layer: stamps missing"),
    ("RivalQuestionRound", "对手答题回合，看看TA的表现吧！", "duel: tip at the rival's turn"),
    ("SchUseCard", "出题阶段：还有%d秒可以使用题卡", "duel: question-card phase count-down; %d = seconds"),
    ("IUse", "我方使用了", "duel: own use line, followed by Card/Prop and the item name"),
    ("RUse", "对手使用了", "duel: rival use line, followed by Card/Prop and the item name"),
    ("Card", "题卡", "duel: use line, question card"),
    ("Prop", "道具", "duel: use line, prop"),
    ("RetryToAnswer", "幸运猫发动技能：再答一次！", "duel: role 52 skill tip"),
    ("Direct", "对手%s中途离开了，你不战而胜！", "duel result: rival left; %s = rival name"),
    ("PvpSuccInfo", "你战胜了%s，赢得了%s印花！", "duel result: win; %s = rival name, %s = stamp rank"),
    ("FailInfoLabel", "很遗憾输掉了比赛，下次一定能赢！", "duel result: loss"),
    ("ReturnToHome", "返回大厅", "duel result: return button"),

    # ---- backpack, compounding, achievements
    ("ComAddCheckFiveStr", "最多只能放入5张题卡哦！", "compounding: strip full"),
    ("ComAddCheckTwoStr", "至少放入2张题卡才能合成！", "compounding: fewer than two cards"),
    ("GetAchiSucc", "奖励领取成功！", "achievements: claim done"),
    ("ToGet", "领取", "achievement reached pop-up: claim button"),
    ("ReachStr", "恭喜达成成就！", "achievement reached pop-up"),
    ("PrizeStr", "成就奖励：", "achievement reached pop-up: reward line"),

    # ---- shop and payment
    ("LittleMoney", "钞票不够啦，多闯几关赚点钞票吧！", "shop: money short"),
    ("LittleShopCard", "购物卡不够啦，可以在货币页面购买哦。", "shop: shopping cards short"),
    ("MoneyShop", "这件商品请到货币页面购买。", "shop: real-money item on another page"),
    ("PropsUpperLimit", "已经达到持有上限啦！", "shop: prop or currency limit"),
    ("QuestionCardUpperLimit", "这张题卡已经达到持有上限啦！", "shop: question-card limit"),
    ("RoleUpperLimit", "你已经拥有这个角色啦。", "shop: role already owned"),
    ("BuyMin", "至少购买1个哦！", "buy layer: minus at 1"),
    ("BuyMax", "已经是最多能买的数量了！", "buy layer: plus at the maximum"),
    ("DayThirty", "30天", "shop: role cell duration"),
    ("MIExplain", "当前版本没有接入支付渠道，暂时无法购买。", "real-money buy layer without a channel"),
    ("BuyCardSuccess", "购买成功，购物卡已经到账！", "real-money purchase confirmed"),
    ("NoDisparkMsg", "这里只能看看哦，请到商店的货币页面购买。", "real-money catalogue: goods touched"),
    ("OrderUnknown", "没有找到这笔订单，请重新购买。", "payment: server code 40"),
    ("OrderNotPaid", "这笔订单还没有付款成功，请稍后再试。", "payment: server code 41"),
    ("NotForRealMoney", "这件商品不能用人民币购买。", "payment: server code 42"),
    ("TooManyOrders", "未付款的订单太多了，请稍后再试。", "payment: server code 43"),

    # ---- prize exchange
    ("NoExchange", "兑换暂未开放，敬请期待！", "exchange closed"),
    ("GoodsExchangeNo", "这件奖品已经兑换完啦！", "exchange limit 1"),
    ("SameDayUseNO", "今天的兑换次数已经用完了，明天再来吧！", "exchange limit 2"),
    ("GoodsExchangeNumNo", "本期的兑换数量已经兑完了，请等待下一期。", "exchange limit 3"),
    ("VIPGoodsExchangeNo", "神秘VIP奖品每人只能兑换一次哦！", "exchange limit 4"),
    ("CanExchangeStr", "兑换数量：", "exchange window: count"),
    ("CostGoldStamp", "消耗高级印花：", "exchange window: gold total follows"),
    ("CostSilverStamp", "消耗普通印花：", "exchange window: silver total follows"),
    ("MsgJustExchange", "已经是能兑换的最大数量了！", "exchange window: plus at the maximum"),
    ("MsgShouldOne", "至少要兑换1件哦！", "exchange window: minus at 1"),
    ("InputPhone", "请输入手机号码：", "exchange window: phone input"),
    ("SendPhone", "发送验证码", "exchange window: send-code button"),
    ("ExchangeMsgInfo", "绑定手机后，奖品的发货消息会通过短信通知你。", "exchange window: note"),
    ("SendTo", "信息将发送至：", "exchange window: followed by the masked phone"),
    ("ChangePhone", "更换手机", "exchange window: change-phone button"),
    ("ConfirmChange", "确认兑换", "exchange window: confirm button"),
    ("ConfirmXieYi", "我已阅读并同意《用户协议》", "exchange window: agreement link"),
    ("PleaseInputPhone", "请先输入手机号码！", "phone check: empty"),
    ("PleaseInputRight", "请输入正确的11位手机号码！", "phone check: not 11 digits"),
    ("CheckPhone", "更换绑定的手机", "change-phone view title"),
    ("InputCode", "请输入验证码：", "code view"),
    ("SendToJust", "验证码已发送至：", "code view: followed by the masked phone"),
    ("DeCode", "，请查收短信", "code view: after the masked phone"),
    ("CheckCode", "验证", "code view: check button"),
    ("PleaseDeCode", "请输入收到的验证码！", "code view: empty code"),
    ("PleaseReadTreaty", "请先阅读并同意用户协议。", "exchange window: agreement not ticked"),

    # ---- prize catalogue and notice details
    ("ToExchange", "兑换", "prize catalogue: exchange button"),
    ("GoldStr", "高级印花：", "prize catalogue: gold held / needed"),
    ("SilverStr", "普通印花：", "prize catalogue: silver held / needed"),
    ("See", "查看", "prize catalogue: see button"),
    ("PrizeExplain", "奖品说明：", "notice details: followed by the goods text"),
    ("Sponsor", "赞助商：", "notice details: followed by the sponsor"),
    ("Statement", "奖品由赞助商提供，图片仅供参考，以实物为准。", "notice details: statement"),
    ("examineDetails", "查看详情", "notice details: goods explanation link"),
    ("Terminal", "线下领取：%s", "notice details; %s = SuNing or NonsupportTerminal"),
    ("SuNing", "支持到门店自提", "notice details: pick-up supported"),
    ("NonsupportTerminal", "暂不支持门店自提", "notice details: no pick-up"),
    ("DoorShopList", "查看自提门店", "notice details: pick-up shops link"),
    ("ExchangeHistory", "我的兑换记录", "notice details: exchange platform link"),
    ("PlatformVerification", "请先绑定手机号码，再进入兑换平台。", "notice details: platform link without a phone"),

    # ---- daily sign-in
    ("TodaySignIn", "今天已经签过到啦，明天再来吧！", "sign-in: already signed"),
    ("ReSignInConsume", "补签需要支付签到页下方标出的费用，确定要补签吗？", "sign-in: re-sign dialog"),
    ("NoReSignInDate", "本月没有可以补签的日子。", "sign-in: nothing to re-sign"),
    ("Acquisition", "签到获得", "sign-in prize panel title"),
    ("ReSignInCommonStamp", "%s普通印花 x%d", "sign-in prize: stamp goods; %s = goods name, %d = amount"),
    ("AcquisitionRole", "角色：%s", "sign-in prize: role; %s = name"),
    ("AcquisitionProps", "道具：%s x%d", "sign-in prize: prop; %s = name, %d = amount"),
    ("AcquisitionQuestionCard", "题卡：%s x%d", "sign-in prize: question card; %s = name, %d = amount"),
    ("AcquisitionMoney", "钞票 x%s", "sign-in prize: money; %s = amount as text"),
    ("AcquisitionCard", "购物卡 x%s", "sign-in prize: shopping cards; %s = amount as text"),
    ("AcquisitionStamp", "%s x%d", "sign-in prize: gold stamp; %s = stamp name, %d = amount"),

    # ---- message box
    ("LateronOpen", "这个功能即将开放，敬请期待！", "message box: personal and friends tabs"),
    ("GoodsName", "奖品：%s", "message box: exchange record; %s = goods name"),
    ("ExchangeTime", "兑换时间：%s", "message box: exchange record; %s = time"),
    ("ExchangeCodeSurplusTime", "兑换码还剩%d天有效", "message box: exchange code; %d = days left"),
    ("SurplusHDExchangeCodeTime", "活动兑换码还剩%d天有效", "message box: event exchange code; %d = days left"),
    ("ExchangeCoding", "兑换码：%s", "message box: exchange code; %s = code"),
    ("MessageTime", "发送时间：%s", "message box: system message; %s = time"),

    # ---- personal info
    ("NickName", "昵称：", "personal info"),
    ("UserID", "用户ID：", "personal info"),
    ("BindingPhone", "绑定手机：", "personal info"),
    ("SaveModify", "保存修改", "personal info: save button"),
    ("InputName", "请输入新昵称", "personal info: name input placeholder and empty-name tip"),
    ("SensitiveWord", "昵称里有不文明的词语，换一个吧。", "personal info: shield word found"),
    ("AffirmModify", "确定要保存这些修改吗？", "personal info: save dialog"),
    ("NoAlter", "你还没有做任何修改哦。", "personal info: nothing changed"),
    ("AlterSucceed", "修改成功！", "personal info: saved"),
    ("PhoneNo", "这个手机号已经被其他玩家绑定了。", "personal info: server error 8889"),
]

# The bank display names (question board header in PvP, rival-turn bank plate).
STRINGS += [(code, name, "bank display name") for code, name in BANKS]

# Texts shown in a fixed box: the widest each may be, in full-width characters (an ASCII character
# counts as half). Tips are one 30-point line across the 640-unit screen.
TIPS = [
    "LockMsg", "StampNotEnough", "ShelfLocked", "ShopManLocked", "GiftPoor", "RivalQuestionRound", "RetryToAnswer",
    "ComAddCheckFiveStr", "ComAddCheckTwoStr", "GetAchiSucc", "LittleMoney", "LittleShopCard",
    "MoneyShop", "PropsUpperLimit", "QuestionCardUpperLimit", "RoleUpperLimit", "BuyMin", "BuyMax",
    "BuyCardSuccess", "NoDisparkMsg", "OrderUnknown", "OrderNotPaid", "NotForRealMoney", "TooManyOrders",
    "NoExchange", "GoodsExchangeNo", "SameDayUseNO",
    "GoodsExchangeNumNo", "VIPGoodsExchangeNo", "MsgJustExchange", "MsgShouldOne",
    "PleaseInputPhone", "PleaseInputRight", "PleaseDeCode", "PleaseReadTreaty",
    "PlatformVerification", "TodaySignIn", "NoReSignInDate", "LateronOpen", "InputName",
    "SensitiveWord", "NoAlter", "AlterSucceed", "PhoneNo",
]
WIDTH_LIMITS = dict({key: 20 for key in TIPS}, **{
    "quxiao": 4, "queren": 4, "PromptMessage": 4, "OkBtn": 4, "CancleBtn": 4,
    "FindSilverStamp": 5, "FindGoldStamp": 5, "ReturnToHome": 6, "ToGet": 4, "ToExchange": 4,
    "See": 4, "GoOnAnwser": 4, "GiveUpAnwser": 4, "GiveGift": 5, "KickIt": 5, "ContinuePk": 5,
    "ShopManager": 8, "DayThirty": 5, "YinhuaTopic": 5,
})
WIDTH_LIMITS.update({code: 4 for code, _name in BANKS})
WIDTH_LIMITS.update({"Rookie%03d" % n: 40 for n in range(1, 13)})
