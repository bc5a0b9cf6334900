/*
 * Keeps one comma-joined text of column names per report type number and answers lookups from it:
 * the whole text, the names as a list, or whether one name is in it. LoadReportFieldLists has to
 * run before the lookups mean anything; until then a type looks as if it had no fields. contains
 * asks fields, and fields asks text, so the range check in text covers all three.
 */
#include "reports/ReportFieldLists.h"

namespace zd::report {

// The position in the array is the report type, the same number ReportQuery::SourceTable finds its
// table by, so both orders must stay in step: entry 4 goes with RTRECEIPT_DETAIL.
void ReportFieldLists::LoadReportFieldLists()
{
    // Adjacent literals join into one string, so the comma inside the quotes at the end of a row
    // parts its last name from the next row's first; without it DTProfit and TTActPrice would
    // become one name. A comma outside the quotes ends an entry, and losing one would merge two
    // types' lists and shift the later ones.
    static const char* const lists[8] = {
        // 0 PLU totals
        "SC_IP,SC_No,PLU_No,PLU_Commodity,PLU_MG,PLU_EanCode,DTActPrice,DTPlanPrice,DTPCS,DTWeight,DTProfit,"
        "TTActPrice,TTPlanPrice,TTPCS,TTWeight,TTProfit,PDTActPrice,PDTPlanPrice,PDTPCS,PDTWeight,PDTProfit,"
        "PTTActPrice,PTTPlanPrice,PTTPCS,PTTWeight,PTTProfit,DisDTActPrice,DisDTPlanPrice,DisDTPCS,DisDTWeight,"
        "DisDTProfit,DisTTActPrice,DisTTPlanPrice,DisTTPCS,DisTTWeight,DisTTProfit,LActDate",
        // 1 main-group totals
        "SC_IP,SC_No,MG_No,LinkDpetNo,DTCustomer,DTPCS,DTActPrice,DTPlanPrice,DTWeight,DTDisPrice,DTNoOfRefund,"
        "DTRefundPrice,DTProfit,TTCustomer,TTPCS,TTActPrice,TTPlanPrice,TTWeight,TTDisPrice,TTNoOfRefund,"
        "TTRefundPrice,TTProfit,MGLACTDate",
        // 2 department totals
        "SC_IP,SC_No,DTotal_No,DTCustomer,DTPCS,DTACTPrice,DTPlanPrice,DTWeight,DTProfit,MTCustomer,MTPCS,"
        "MTACTPrice,MTPlanPrice,MTWeight,MTProfit,TTCustomer,TTPCS,TTACTPrice,TTPlanPrice,TTWeight,TTProfit,"
        "LMTCustomer,LMTPCS,LMTACTPrice,LMTPlanPrice,LMTWeight,LMTProfit,DTLACTDate",
        // 3 clerk log
        "SC_IP,SC_No,CLOG_No,CLOG_PWD,CLOG_ID,CLOG_Name,CLOG_Date,CLOG_Time,CLOG_PLUNo,CLOG_OldPrice,"
        "CLOG_NewPrice,CLOG_OldTare,CLOG_NewTaret,CLOG_SUPLogID,CLOG_CommName,CLOG_ItemCode",
        // 4 real-time receipt details
        "RECT_No,D_PLUNo,D_MGNo,D_QTY,D_Weight,D_UPrice,D_UPriceADis,D_UPDisAMT,D_NPrice,D_ACTPrice,D_PriceAFDT,"
        "D_PriceAFSUBTD,D_PriceAFUPOV,D_TPriceDISCAMT,D_IPriceAFTRUND,D_TAXRNo,D_TAXR,D_TAXVAL,D_TAXVALAFSUBTD,"
        "D_SPPriceNo,SC_IP,D_VALPoint1,D_PricePoint1,D_VALPoint2,D_PricePoint2,D_TareVAL,D_SPDISCStat,D_MDStat,"
        "D_JINRecBWeight,D_JINRecBStat,D_PUBFWeight,D_PUBBonusP,D_PUBFQTY,D_TRCBCNT,D_TRFATCNT,D_TRSLHouse,"
        "D_TRSLCNT,D_TRCutHall,D_TRCutCNT,D_TRRefDate,D_TROCNT,D_TRRefCode,D_TRRefType,D_TRRefSet,D_PMTTLNo,"
        "D_PMNo1,D_PMQTY1,D_PMAMT1,D_PMAMTEuro1,D_PMNo2,D_PMQTY2,D_PMAMT2,D_PMAMTEuro2,D_PMNo3,D_PMQTY3,"
        "D_PMAMT3,D_PMAMTEuro3,D_TRGtin,D_TRKind,D_TRCateGory,D_TRBreed,D_TRLotNo,D_TRConREF,D_TREATDate,"
        "D_TRWeight,D_TRID,D_PriceBDIS,D_ItemCode,D_IPTail,D_ItemName,D_PLUSBDate,D_PLUEAN",
        // 5 real-time receipt totals
        "SC_IP,SC_No,RECT_No,T_NomiTran,T_ActTran,T_RefundTran,T_NewPLUTran,T_ClerkName,T_AddSUBTStat,T_Weight,"
        "T_QTY,T_SUBGrossAMT,T_NomiPrice,T_SUBTNetAMT,T_TMPSUBTNetAMT,T_PriceWithTAX,T_TMPPriceWithTAX,"
        "T_AMTAddonTAX,T_AMTVATTAX,T_TMPAMTAddonTAX,T_TMPAMTVATTAX,T_SUBDiscAMT,T_SUBItemDiscPre,"
        "T_SUBItemDiscAMT,T_SUBItemDiscRem,T_AMTRebate,T_CashReceived,T_CashPaymentNo,T_VALCheques,T_ChequesNo,"
        "T_VALVoucher,T_VoucherNo,T_FloatCSTMNo,T_FloatCSTMtbl,T_VALCredit,T_CreditNo,T_RTDate,T_RTTime,"
        "T_RTCLERK,T_RTRCTNo,T_RTScaleNo,T_TenderAMT,T_ChangeAMT,T_DiscAMT,T_NetAMT,T_CSTMNO,T_Barcode,"
        "T_EFTChange,T_EFTChangeNo,T_BONPoint,T_AMTWithGST,T_AMTWOGST,T_RoundAMT,T_PaymentNo,T_PaymentNo1,"
        "T_PaymentQTY1,T_PaymentAMTLocal1,T_PaymentAMTEURO1,T_PaymentNo2,T_PaymentQTY2,T_PaymentAMTLocal2,"
        "T_PaymentAMTEURO2,T_PaymentNo3,T_PaymentQTY3,T_PaymentAMTLocal3,T_PaymentAMTEURO3",
        // 6 PLU data
        "PLU_No,PLU_ItemCode,PLU_UPrice,PLU_EANData,PLU_MG,PLU_SBDate,PLU_SBTime,PLU_UBDate,PLU_PAKDate,"
        "PLU_PAKTime,PLU_Cost,PLU_Tare,PLU_QTY,PLU_QTYSymbol,PLU_SPMessageNo,PLU_IngredientNo,PLU_PlaceNo,"
        "PLU_2NDPrice,PLU_2NDQTY,PLU_CPLUPreset,PLU_BonusPoint,PLU_REPLUNo,PLU_DisDayOfWeek,PLU_CoupledPLUNo,"
        "PLU_TAXNo,PLU_PerTare,PLU_CustomerDis,PLU_RestPrice,PLU_StaffDis,PLU_2NDQTYSymbol,PLU_Traceability,"
        "PLU_TraceabilityL,PLU_GroupCode,PLU_ST1stLimit,PLU_ST2ndLimit,PLU_PAKIndicator,PLU_Scroll,PLU_1stTare,"
        "PLU_2ndTare,PLU_Disount,PLU_Nutrition,PLU_CommFonts,PLU_Commodity,PLU_IngreFonts,PLU_Ingredient,"
        "PLU_SPMFonts,PLU_SPMessage",
        // 7 PLU total transactions
        "SC_IP,T_PLU_TRANS_NO,T_PLU_TRANS_PLUNO,T_PLU_TRANS_UP,T_PLU_TRANS_WT,T_PLU_TRANS_QTY,T_PLU_TRANS_TP,"
        "T_PLU_TRANS_DATE,T_PLU_TRANS_TIME,T_PLU_TRANS_BATCH,T_PLU_TRANS_RESERVE,SCALENO,BEFOREPRICE,AFTERPRICE,"
        "ITEMCODE,ITEMNAME",
    };
    // The array holds eight lists for eleven entries, and the test on i keeps entries 8 to 10 from
    // reading past its end. A ninth list needs both the array size and this 8 raised.
    for (int i = 0; i < kEntries; ++i)
        m_available[i] = i < 8 ? QString::fromLatin1(lists[i]) : QString();
}

QString ReportFieldLists::text(int reportType) const
{
    // std::array's operator[] does not check its index, so this test comes first; -1 and 11 give
    // an empty text, just as 8 does.
    if (reportType < 0 || reportType >= kEntries)
        return {};
    return m_available[reportType];
}

QStringList ReportFieldLists::fields(int reportType) const
{
    const QString all = text(reportType);
    // Splitting an empty string would give a list holding one empty name, so a type without fields
    // gets an empty list here.
    return all.isEmpty() ? QStringList() : all.split(u',');
}

bool ReportFieldLists::contains(int reportType, const QString& field) const
{
    // Compares whole names and minds letter case: for type 0 PLU_No is found, but PLU and plu_no
    // are not.
    return !field.isEmpty() && fields(reportType).contains(field);
}

} // namespace zd::report
