#!/usr/bin/env python3
"""Writes d_meter_HIO_records.h: the HUD and menu tuning records with their default values.

The table below is the only place the defaults are kept; run this script after changing it:
    python3 src/d/d_meter_HIO_gen.py > src/d/d_meter_HIO_records.h
Fields marked OWNER are held at 0 until the screen that reads them settles its values.
"""

OWNER = "owner"


def f32(name, v, note=None):
    return ("f32", name, v, note)


def s16(name, v, note=None):
    return ("s16", name, v, note)


def s32(name, v, note=None):
    return ("s32", name, v, note)


def u8(name, v, note=None):
    return ("u8", name, v, note)


def rgba(name, v, note=None):
    return ("GXColor", name, v, note)


def owner(name, n, kind="f32"):
    return (kind, name, [0] * n, OWNER)


def sparkle_set(name, colours, rate):
    return [rgba(name + "Color", colours), f32(name + "Rate", rate)]


WHITE = (255, 255, 255, 255)
ZERO = (0, 0, 0, 0)

# Main part of the HUD record, in declaration order.
DRAW_MAIN = [
    f32("mLifeMagicOffsetX", 40), f32("mLifeMagicOffsetY", -5.6),
    f32("mParentScale", 1), f32("mAlphaRate", 1),
    f32("mLifeGaugeScale", 1), f32("mHeartAlphaFactor", 1), f32("mHeartBackAlpha", 0.4),
    f32("mLifeGaugePosX", 5), f32("mLifeGaugePosY", 18), f32("mHeartScale", 1), f32("mHeartAlpha", 0.7),
    f32("mHeartMarkScale", 1), f32("mBigHeartAlpha", 1),
    f32("mMagicScale", 0.7), f32("mMagicAlpha", 1), f32("mMagicDimAlpha", 0.55),
    f32("mMagicOffsetX", -42), f32("mMagicOffsetY", 0),
    f32("mKanteraScale", 0.7), f32("mKanteraAlpha", 1), f32("mKanteraDimAlpha", 0.55),
    f32("mKanteraPosX", 8), f32("mKanteraPosY", 20),
    f32("mOxygenScale", 0.7), f32("mOxygenAlpha", 1), f32("mOxygenDimAlpha", 0.55),
    f32("mOxygenPosX", 8), f32("mOxygenPosY", 20),
    f32("mButtonGroupScale", [0.92, 0.92]), f32("mButtonGroupAlphaRate", 1),
    f32("mButtonGroupPosX", [-15, -15]), f32("mButtonGroupPosY", [8, 8]),
    f32("mButtonInitValue", 1), f32("mButtonAlphaFactor", 1),
    f32("mButtonAScale", 1.1), f32("mButtonAAlpha", 1), f32("mButtonAPosX", 0), f32("mButtonAPosY", 0),
    f32("mButtonAScaleWithB", [1, 1]), f32("mButtonAPosSet1", [0, -20, -63, -62]),
    f32("mButtonAScaleState2", [1, 1]), f32("mButtonAPosSet2", [0, -20, -49, -48]),
    f32("mButtonALightDropPos", [0, 0]),
    f32("mButtonBScale", 1.1), f32("mButtonBAlpha", 1), f32("mButtonBPosX", -2.2), f32("mButtonBPosY", -1.3),
    f32("mButtonBScales", [1, 1]), f32("mButtonBAltPos", [0, -9.2, -62, -65]),
    f32("mButtonBAltPos2", [0, 0, 0, 0]),
    f32("mDavovaScale", 1.1), f32("mDavovaAlphaRate", 1), f32("mDavovaPosX", 0), f32("mDavovaPosY", 0),
    f32("mButtonXScale", 1), f32("mButtonXAlpha", 0.9), f32("mButtonXPosX", 0), f32("mButtonXPosY", 0),
    f32("mButtonYScale", 1), f32("mButtonYAlpha", 0.9), f32("mButtonYPosX", 0), f32("mButtonYPosY", 0),
    f32("mButtonXYItemAlphaFactor", 1),
    f32("mItemParams", [3, 17, 4, 18, 25, 22, 0, 76, 20, 1.4, 2.3, 2.1, 4, -14, 1.5, 0, 0, 1.5, 0, 0, 1, 0, 0, 1,
                        0, 0, 0, -13, -1, 0, 0, -12, -18, 0, 0, 0.95, 0.95, 1, 1]),
    f32("mButtonBExtraScale", [1, 1]), f32("mButtonBExtraOffset", [0, 0, 0, 0]),
    f32("mXYItemIconAlpha", 0.5),
    f32("mXItemIconScale", [1.5, 1.5]), f32("mXItemIconOffsetX", [14, 0]), f32("mXItemIconOffsetY", [-12, 0]),
    f32("mXItemIconAlpha", [0.5, 1]),
    f32("mYItemIconScale", [1.5, 1.5]), f32("mYItemIconOffsetX", [-15, 0]), f32("mYItemIconOffsetY", [-12, 0]),
    f32("mYItemIconAlpha", [0.5, 0.5]),
    f32("mZLabelInitValue", 0.5), f32("mZLabelScale", 1), f32("mZLabelPosX", 0), f32("mZLabelPosY", 0),
    f32("mZLabelAlpha", 0.5), f32("mZLabelDimAlpha", 0.55),
    f32("mTextAScale", 1), f32("mTextAOffsetX", 0), f32("mTextAOffsetY", 0), u8("mTextAAlpha", [255] * 4),
    f32("mActionTextSpacing", 1),
    s32("mActionStringMsg", 1001), s32("mActionStringMsg2", 1001),
    f32("mTextBScale", 1), f32("mTextBOffsetX", -8), f32("mTextBOffsetY", 4), u8("mTextBAlpha", [255] * 4),
    u8("mTextXAlpha", [255] * 4), f32("mTextYScale", 1), f32("mTextYOffsetX", 0), f32("mTextYOffsetY", 0),
    u8("mTextYAlpha", [255] * 4),
    f32("mTextZScale", 1), f32("mTextZOffsetX", 0), f32("mTextZOffsetY", -4.7), u8("mTextZAlpha", [255] * 4),
    f32("mGemScale", 1), f32("mGemPosX", 9.2), f32("mGemPosY", -4), f32("mCounterAlpha", 0.8),
    f32("mGemFrameScale", 0.8), f32("mGemFrameOffsetX", 0), f32("mGemFrameOffsetY", 0), f32("mGemAlpha", 1),
    f32("mKeyScale", 0.7), f32("mKeyPosX", -14), f32("mKeyPosY", 1.3), f32("mKeyAlpha", 1),
    f32("mGemPatternOffsetX", 0), f32("mGemPatternOffsetY", 0), f32("mGemPatternScale", 1),
    f32("mGemPatternAlpha", 1), f32("mGemDigitScale", 1), f32("mGemDigitOffsetX", 0), f32("mGemDigitOffsetY", 0),
    f32("mGemDigitAlpha", 1),
    f32("mKeyDigitScale", 1), f32("mKeyDigitOffsetX", 0), f32("mKeyDigitOffsetY", 0), f32("mKeyDigitAlpha", 1),
    f32("mHakushaSpurScale", 1), f32("mHakushaSpurAlpha", 1), f32("mHakushaBackScale", 1),
    f32("mHakushaBackAlpha", 1), f32("mHakushaGroupScale", 0.95), f32("mHakushaGroupPos", [6.6, -1.3]),
    f32("mHakushaButtonAPos", [2.2, 0]), f32("mHakushaButtonAScale", 0.85),
    f32("mPikariScaleA", 1.5), f32("mPikariScaleB", 0.7), f32("mPikariScaleXY", 1.2),
    f32("mPikariScaleHakusha", [2.5, 1.3]), f32("mPikariScaleDavova", 1),
    f32("mCrossScale", 0.9), f32("mCrossPosX", 12), f32("mCrossPosY", 0), f32("mCrossPos2X", 12),
    f32("mCrossPos2Y", 0), f32("mCrossScale2", 0.9), f32("mCrossInitValue", 1), f32("mCrossItemAlpha", 1),
    f32("mCrossMapAlpha", 1),
    s16("mCrossMoveFrame", 5), s16("mButtonCAlphaFrame", [10, 20]),
    u8("mItemOverrideX", 0), u8("mItemOverrideY", 0), u8("mItemOverrideZ", 0), u8("mItemOverrideB", 0),
    u8("mIconDimAlpha", [128, 128]), u8("mIconAlphaScale", 128), u8("mHakushaNum", 6), u8("mHakushaSwitch", 0),
    ("PIKARI_SETS", None, None, None),
    f32("mHaihaiScale", 1), f32("mHaihaiBpkSpeed", 1), f32("mHaihaiBckSpeed", 1), f32("mHaihaiBtkSpeed", 1),
    f32("mHaihaiCenterX", 0), f32("mHaihaiSpreadX", 200), f32("mHaihaiSpreadY", 200), f32("mHaihaiCenterY", 0),
    f32("mHaihaiOffsetX", 0), f32("mHaihaiOffsetY", 0), u8("mHaihaiShowAll", 0),
    f32("mHaihai2Scale", 0.5), f32("mHaihai2BpkSpeed", 1), f32("mHaihai2BckSpeed", 1), f32("mHaihai2BtkSpeed", 1),
    f32("mHaihai2CenterX", 0), f32("mHaihai2SpreadX", 208), f32("mHaihai2SpreadY", 150), f32("mHaihai2CenterY", 0),
    f32("mButtonXYIconScale", 1),
    u8("mHaihai2ShowAll", 0),
    f32("mGuideTextOffsetX", 0), f32("mGuideTextOffsetY", -100),
    u8("mItemNumScaleSwitch", 0), u8("mItemNumScale", 100),
    f32("mKanteraIconOffsetX", 0), f32("mKanteraIconOffsetY", 0), f32("mKanteraIconScale", 1),
]

# The ten sparkle colour sets of the main part: the first seven are read, the last three are not.
PIKARI_SETS = [
    ("mPikariHakusha0", [WHITE, (140, 232, 228, 0), (255, 255, 190, 255), (55, 215, 90, 0)], 1.5),
    ("mPikariHakusha1", [WHITE, (220, 110, 30, 0), (255, 255, 190, 255), (170, 110, 0, 0)], 0.5),
    ("mPikariXY", [WHITE, ZERO, WHITE, (160, 160, 110, 0)], 0.4),
    ("mPikariA", [(255, 255, 255, 160), ZERO, (255, 255, 255, 128), (0, 255, 0, 0)], 0.4),
    ("mPikariB", [(255, 180, 180, 160), ZERO, (255, 255, 255, 128), (255, 0, 0, 0)], 0.4),
    ("mPikariXYRate", [(255, 180, 180, 160), ZERO, (255, 255, 255, 128), (255, 255, 255, 0)], 0.4),
    ("mPikariDavova", [(200, 235, 255, 255), ZERO, WHITE, (140, 200, 125, 0)], 0.5),
    ("mPikariUnused0", [ZERO] * 4, 0),
    ("mPikariUnused1", [ZERO] * 4, 0),
    ("mPikariUnused2", [ZERO] * 4, 0),
]

TRIPLES = [(-22.3, 24.9, 1.3), (-22.3, 25, 1.3), (-24.9, 24.9, 1.1), (-27.5, 26, 1.1)]

COLLECT = [
    f32("mCursor", [1, 1.5, 1, 1.1]), f32("mScreen", [-12, 1.3, 1.3, 0.8]), f32("mModelMotion", [0, 0]),
    f32("mValue0", 0), f32("mModelMtx", 0), f32("mModelAnimeRate", 1), f32("mValue1", [-5, 4]),
    f32("mValue2", 0.9), f32("mMenuTriples", [v for t in TRIPLES for v in t]), f32("mValue3", 0),
    rgba("mColor", [(200, 190, 100, 0), (250, 250, 210, 220), (200, 190, 100, 175)]),
    f32("mValue4", [0, 0, 1]), f32("mModelMotion2", [0, 0]), u8("mValue5", 0), u8("mMenuSwitch", 0),
]

OPTION = [
    f32("mHaihaiScale", 0.3), rgba("mColor", [WHITE, (255, 200, 0, 255), (180, 180, 150, 255)]),
    f32("mValue0", [0, 0, 1] + [0] * 12), f32("mScale", [1.02, 0.98]), f32("mValue1", 45), f32("mValue2", 38),
    f32("mHaihaiValue", 4), s16("mOpenFrame", 10), s16("mCloseFrame", 10), u8("mValue3", 0), u8("mValue4", 150),
]

LETTER = [
    f32("mScale", [1.02, 0.98]), f32("mValue0", 0), f32("mValue1", -20), f32("mValue2", 1), f32("mValue3", [0, 0]),
    f32("mValue4", 1), f32("mValue5", [0, 0]), s16("mOpenFrame", 10), s16("mNextFadeFrame", 10),
    s16("mFrame3", 10), s16("mCloseFrame", 10), s32("mValue6", 0), f32("mValue7", 0),
    rgba("mColor", [WHITE, (105, 95, 55, 255), (200, 180, 135, 255), (31, 24, 12, 0), (255, 255, 200, 255), ZERO,
                    (65, 55, 30, 255)]),
    u8("mValue8", [255, 150, 130, 0]),
]

FISHING = [
    f32("mHead", [0.98, 1, 1, 1, 0.95, 1.1, 1.3, 6.6, 0, 3.96, 4, 27.5]),
    f32("mFishIcon0", [-17, 0, -14, 0, -12, -32.8]), f32("mFishIcon1", [4, -20, 1.3, 6.6, 1.3, 9.2]),
    owner("mOwnerValues", 133 - 12 - 12 - 7),
    f32("mTail", [0.83, 0.83, 5, -189.5, -188, -22.2, -3.95]),
    s16("mValue0", 10), s16("mOpenFrame", 10), u8("mFishIconSwitch", 0),
]

INSECT = [
    f32("mCursor", [1, 1.5]), f32("mPlace", [0, 77, 0, 20, 43, 43, 0, -34, 119, 119]), s16("mValue0", 10),
    s16("mOpenFrame", 10), u8("mValue1", 0), u8("mSwitch", 0),
]

CALIBRATION = [
    f32("mValue0", [1, 0.75]), s16("mWaitFrame", 10), s16("mValue1", 10), s16("mValue2", 30), u8("mSwitch", 0),
]

SKILL = [
    f32("mScale", [1.02, 0.98]), f32("mValue0", 0), f32("mValue1", 80), f32("mValue2", 0.95), f32("mValue3", [0, 0]),
    f32("mValue4", 1.1), f32("mValue5", [0, 0]), s16("mFrame", [10, 10, 10, 10]), s32("mValue6", 0),
    rgba("mColor", [WHITE, ZERO, (180, 180, 180, 100), (105, 95, 55, 255), (200, 180, 135, 255), (31, 24, 12, 0),
                    (255, 255, 200, 255)]),
    u8("mValue7", [255, 150, 130, 0]),
]

MG_SPARKLE = [(255, 255, 167, 80), (220, 110, 30, 0), (255, 255, 190, 90), (170, 110, 0, 0)]
MINIGAME = [
    f32("mLayout0", [0, 1, 1, 1, 0, -22, 0, 0, 0, 0, 1, 1, 1, 1.2, 1.4, 1.4, 0.9, 1, 1, 207, 198, 198, -43, 160,
                     -30, 0.5, 0.5, 0.5, 1.1, 1.1, 1.1, 0.9, 0.95, 0.95, 17]),
    f32("mWidePair0", [28, 267]),
    f32("mLayout1", [317, -18, 288, 0.7, 0.7, 0.7, 0.75, 0.9, 0.75, 0.75, 0.9, 0.75, -275]),
    f32("mWidePair1", [23, -29]),
    f32("mLayout2", [76, -16, 50, 0.9, 0.9, 0.9]),
    f32("mAnimeTimerScale", [1.2, 0.9]), f32("mAnimeTimerPos", [207, -43]),
    f32("mLayout3", [-275, -30, -26, 1, 1, 0, 0, 1]),
    s16("mGetInFrame", [10, 10]),
    f32("mPikari0Scale", 1.8), rgba("mPikari0Color", MG_SPARKLE), f32("mPikari0Rate", 0.6),
    s16("mPikari0Time", 30), u8("mGetInSwitch", 0),
    f32("mPikari1Scale", 1.8), rgba("mPikari1Color", MG_SPARKLE), f32("mPikari1Rate", 0.6),
    s16("mPikari1Time", 30),
    s16("mTimerFrame", [30, 60, 10]),
    f32("mStringScale", [1, 1]), f32("mStringOffset", [0, 0]), f32("mStringAnimeRate", 1),
    s16("mStringHoldFrame", 10), s16("mStringFadeFrame", 10),
    f32("mStringPikariScale", 1.8), rgba("mStringPikariColor", MG_SPARKLE), f32("mStringPikariRate", 0.6),
    s16("mStringPikariTime", 30),
]

EB_SPARKLE = [(255, 255, 255, 185), (0, 155, 0, 0), (255, 255, 255, 87), (0, 115, 0, 0)]
EMP_BUTTON = [
    f32("mGuideLayout", [v for i in range(23) for v in ((0, 175, 1) if i == 0 else (0, -392, 0.9) if i == 7
                                                         else (0, 0, 1))]),
    f32("mValue0", [-26, 67, 1, 2, 2, 3, 3, 1, 1, 12, 0, 1, 0, 0, 1, 0, 0, 0, 17, -17, 0, 0, 0, 0, 25, 0.8, 0.9, 0,
                    0, 0, 12, -8, 0, -6, -8, 0, 1, 1, 1]),
    rgba("mColor", [(200, 200, 200, 0), (255, 145, 100, 0), (255, 255, 0, 255), (255, 145, 100, 255)]),
    f32("mValue1", [0, 0, 1.1, 0.9]), s32("mValue2", 30),
    f32("mPikari0Scale", 2.5), rgba("mPikari0Color", EB_SPARKLE), f32("mPikari0Rate", [0.7727, 3]),
    rgba("mPikari1Color", [WHITE, (220, 220, 215, 0), (255, 255, 190, 255), (200, 200, 210, 0)]),
    f32("mPikari1Rate", [2, 1]), rgba("mPikari1Color2", EB_SPARKLE), f32("mPikari1Rate2", 0.3),
    f32("mPikari2Scale", 2.5), rgba("mPikari2Color", EB_SPARKLE), f32("mPikari2Rate", [1.1, 1.15]),
    s32("mValue3", 4), f32("mTextWidth", 35),
]

LIGHT_DROP = [
    f32("mScale", [0.76, 0.76]), f32("mPosX", [-18, 20]), f32("mPosY", [11, -35]), f32("mValue0", [-20, 6.6]),
    f32("mValue1", [1, 0.5]), f32("mAlpha", [0.5, 1]),
    rgba("mColor", [WHITE, (30, 255, 255, 0), WHITE]), f32("mValue2", 0), f32("mValue3", 1), f32("mValue4", 2.5),
    s16("mFrame", 20), s16("mValue5", 1), s16("mValue6", -15), s16("mValue7", 0),
    rgba("mPikariColor0", [WHITE, ZERO, WHITE, (126, 238, 218, 0)]), f32("mPikariRate0", [0.1, 0.6]),
    rgba("mPikariColor1", [WHITE, WHITE, ZERO, ZERO, WHITE, WHITE, (126, 238, 218, 0), (126, 238, 218, 0)]),
    f32("mPikariValue", [0.2, 19, 1.3, 0.3, 0.6, 0.7]), u8("mShowSwitch", 0),
]

MENU = [s16("mGameOverFrame", 70)]

RING = [
    f32("mPos", [175, 160]), f32("mItemScale", [1.4, 1.4, 0.9, 1]), f32("mCursorScale", 1.2),
    f32("mDrawPos", [125, 173]), f32("mDrawScale", 1.2), f32("mAlpha", 0.35),
    f32("mPikariScale", 2.5), rgba("mPikariColor", EB_SPARKLE), f32("mPikariRate", 0.7727),
    f32("mExplain", [0, 46, 0.95, 1, 9, 0, 1.1]), f32("mStickRotate", [-60, -5]),
    f32("mDrawPos2", [-58, -8]), f32("mDrawValue", [0.75, 0.35]), f32("mDrawScale2", [1.5, 1.5]),
    rgba("mItemTextColor", [(255, 255, 255, 0), (255, 255, 140, 0)]),
    s16("mItemFrame", 300), s16("mOpenFrame", 5), s16("mCloseFrame", 5),
    s16("mStickValue", [10000, 5000, 0]), s16("mStickWait", [2, 4]),
    rgba("mItemColor", [(0, 255, 110, 0), (255, 255, 255, 0)]),
    owner("mOwnerValues", 42),
]

MAP_ICON = [
    f32("mIconScale", [0.5, 0.65]),
    f32("mKindScale", [0.5, 0.5, 0.8, 0.8, 0.2, 0.2, 1.6, 0.8] + [0] * (22 * 4 - 8), OWNER),
    s16("mLightDropAnimeFrame", 10), rgba("mColor", [WHITE]), u8("mDmapSwitch", 0), u8("mDmapValue", 255),
    u8("mIconSwitch", 0), u8("mDisplay", [1] * 22),
]

FMAP = [
    owner("mBlink", 3 * 8),
    s16("mOpenFrame", 6), s16("mCloseFrame", 8),
    f32("mZoom", [50000, 20, 50000, 10000]), f32("mMapAreaPos", [142, 61]), f32("mMapAreaSize", [329, 329]),
    f32("mLineValue", [1, 0.7]), f32("mScrollRate", [0.2, 1]),
    f32("mTopPlace", [6.6, 7, 0.86499, -22] + [0] * 29, OWNER),
    f32("mRegionOffset", [0] * 24),
    f32("mScrollArea", [-300000] * 16 + [300000] * 16),
    f32("mGridValue", [1, 10]), rgba("mGridColor", [(0, 182, 255, 0), WHITE]),
    u8("mReturnToMap", 0), u8("mDecodeSwitch", 0), u8("mSwitch", [1, 1, 1]), owner("mStatus", 13, "u8"),
]

CURSOR = [
    f32("mShopModel", [100, 145, -155]), f32("mItemZoom", [0, 0, 0, 0, 20, 28]), f32("mCursorScale", 1.05),
    f32("mSeqPlace", [-30, 13, -102]), s16("mItemZoomAngle", [3000, 5000, -500]),
]

SUB_RECORDS = [
    ("dMeter_drawCollectHIO_c", "mCollect", COLLECT),
    ("dMeter_drawOptionHIO_c", "mOption", OPTION),
    ("dMeter_drawLetterHIO_c", "mLetter", LETTER),
    ("dMeter_drawFishingHIO_c", "mFishing", FISHING),
    ("dMeter_drawInsectHIO_c", "mInsect", INSECT),
    ("dMeter_drawCalibrationHIO_c", "mCalibration", CALIBRATION),
    ("dMeter_drawSkillHIO_c", "mSkill", SKILL),
    ("dMeter_drawMiniGameHIO_c", "mMiniGame", MINIGAME),
    ("dMeter_drawEmpButtonHIO_c", "mEmpButton", EMP_BUTTON),
    ("dMeter_drawLightDropHIO_c", "mLightDrop", LIGHT_DROP),
]


def literal(kind, v):
    if kind == "f32":
        text = repr(float(v))
        return text + "f"
    if kind == "GXColor":
        return "{%d, %d, %d, %d}" % tuple(v)
    return str(int(v))


def field_lines(fields):
    out = []
    for kind, name, value, note in fields:
        if kind == "PIKARI_SETS":
            for set_name, colours, rate in PIKARI_SETS:
                out.append("  GXColor %sColor[4] = {%s};" % (set_name, ", ".join(literal("GXColor", c)
                                                                                for c in colours)))
                out.append("  f32 %sRate = %s;" % (set_name, literal("f32", rate)))
            continue
        if note == "plain":
            out.append("  %s %s;" % (kind, name))
            continue
        suffix = "  // OWNER" if note == OWNER else ""
        if isinstance(value, list):
            body = ", ".join(literal(kind, v) for v in value)
            out.append("  %s %s[%d] = {%s};%s" % (kind, name, len(value), body, suffix))
        else:
            out.append("  %s %s = %s;%s" % (kind, name, literal(kind, value), suffix))
    return out


def record(name, fields, extra=()):
    lines = ["class %s {" % name, " public:", "  virtual ~%s() = default;" % name]
    lines += list(extra)
    lines += field_lines(fields)
    lines.append("};")
    lines.append("")
    return lines


def check():
    assert len(DRAW_MAIN[[f[1] for f in DRAW_MAIN].index("mItemParams")][2]) == 39
    assert sum(len(f[2]) for f in MINIGAME[:8]) == 70
    assert sum(len(f[2]) if isinstance(f[2], list) else 1 for f in FISHING[:5]) == 133
    assert len(EMP_BUTTON[0][2]) == 69


def main():
    check()
    lines = [
        "// Generated by d_meter_HIO_gen.py from its table; do not edit by hand.",
        "// Fields marked OWNER hold 0 until the screens that read them settle their values.",
        "#pragma once",
        "#include \"narwick/gx.h\"",
        "#include \"narwick/types.h\"",
        "",
        "class JKRArchive;",
        "",
    ]
    for cls, _member, fields in SUB_RECORDS:
        lines += record(cls, fields)
    main_extra = ["  // Puts every value back to its default and moves the edge-anchored positions to the safe area.",
                  "  void updateOnWide();",
                  "  // Leaves the values of the last wide-screen update in place.",
                  "  void updateOffWide();"]
    main_fields = list(DRAW_MAIN) + [(cls, member, None, "plain") for cls, member, _f in SUB_RECORDS]
    lines += record("dMeter_drawHIO_c", main_fields, main_extra)
    lines += record("dMeter_menuHIO_c", MENU)
    lines += record("dMeter_ringHIO_c", RING, ["  // Nothing calls these; the ring keeps its defaults on every display.",
                                               "  void updateOnWide() {}", "  void updateOffWide() {}"])
    lines += record("dMeter_mapIconHIO_c", MAP_ICON)
    fmap_extra = ["  dMeter_fmapHIO_c() = default;",
                  "  dMeter_fmapHIO_c(const dMeter_fmapHIO_c&) = delete;",
                  "  dMeter_fmapHIO_c& operator=(const dMeter_fmapHIO_c&) = delete;",
                  "  // The field map's archive and buffers, owned here and released at exit.",
                  "  JKRArchive* mpArchive = nullptr;",
                  "  void* mpBuffer[2] = {nullptr, nullptr};"]
    fmap = record("dMeter_fmapHIO_c", FMAP + [("dMeter_mapIconHIO_c", "mMapIcon", None, "plain")], fmap_extra)
    fmap = [l for l in fmap if "virtual ~dMeter_fmapHIO_c" not in l]
    fmap.insert(2, "  virtual ~dMeter_fmapHIO_c();")
    lines += fmap
    lines += record("dMeter_cursorHIO_c", CURSOR)
    print("\n".join(lines).rstrip())


if __name__ == "__main__":
    main()
