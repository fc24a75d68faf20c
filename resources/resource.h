// Resource identifiers: the nine dialog templates, the program icon and the
// controls of each template, stated here and nowhere else. Control ids are
// per template (one namespace each, named after the template's file); a page
// uses those of its own template.
#pragma once

constexpr unsigned IDD_GPS_STATUS = 130;
constexpr unsigned IDD_MESSAGE = 131;
constexpr unsigned IDD_SBAS = 132;
constexpr unsigned IDD_POSITION = 134;
constexpr unsigned IDD_ABOUT = 136;
constexpr unsigned IDI_GPSVIEW = 137;
constexpr unsigned IDD_LOWPOWER = 141;
constexpr unsigned IDD_PROTOCOL = 143;
constexpr unsigned IDD_POSITION_VIEW = 148;
constexpr unsigned IDD_SKY = 150;

// IDD_GPS_STATUS
namespace gps_status_dialog {
constexpr int IDC_COM_LIST = 1000;
constexpr int IDC_BAUD_LIST = 1001;
constexpr int IDC_OPEN = 1003;
constexpr int IDC_CLOSE = 1004;
constexpr int IDC_EXIT = 1005;
constexpr int IDC_VIEW_SV = 1014;
constexpr int IDC_FIX = 1015;
constexpr int IDC_RESET = 1016;
constexpr int IDC_FAC = 1017;
constexpr int IDC_BT = 1045;
constexpr int IDC_ENGINEERING = 1046;

// The controls of one channel slot.
struct SlotIds {
  int prn, bar, snr;
};
// The twelve channel slots in slot order, which is not id order: slots 0-5
// fill the left group, 6-11 the right one, one row each.
inline constexpr SlotIds kSlotIds[12] = {
    {1013, 1011, 1033}, {1022, 1052, 1034}, {1023, 1053, 1035}, {1024, 1054, 1036},
    {1025, 1055, 1037}, {1026, 1056, 1038}, {1027, 1057, 1039}, {1028, 1058, 1040},
    {1029, 1059, 1041}, {1030, 1060, 1042}, {1031, 1061, 1043}, {1032, 1062, 1044},
};
}  // namespace gps_status_dialog

// IDD_POSITION
namespace position_dialog {
constexpr int IDC_FIX = 1015;
constexpr int IDC_PDOP = 1016;
constexpr int IDC_HDOP = 1017;
constexpr int IDC_VDOP = 1018;
constexpr int IDC_UTC_DATE = 1046;
constexpr int IDC_UTC_TIME = 1047;
constexpr int IDC_LATITUDE = 1048;
constexpr int IDC_LONGITUDE = 1049;
constexpr int IDC_SPEED = 1050;
constexpr int IDC_COURSE = 1051;
constexpr int IDC_ALTITUDE = 1052;
constexpr int IDC_SPEED_UNIT = 1074;  // the "Km/hr" label
}  // namespace position_dialog

// IDD_POSITION_VIEW
namespace position_view_dialog {
constexpr int IDC_PLOT = 1026;
constexpr int IDC_POS = 1045;
constexpr int IDC_REF_Y = 1047;
constexpr int IDC_ZOOM_IN = 1079;
constexpr int IDC_ZOOM_OUT = 1080;
constexpr int IDC_FIXED = 1081;
constexpr int IDC_REF_X = 1082;
constexpr int IDC_AUTO = 1083;
constexpr int IDC_FINAL = 1084;
constexpr int IDC_TIMER = 1085;
constexpr int IDC_SAVE = 1086;
}  // namespace position_view_dialog

// IDD_PROTOCOL
namespace protocol_dialog {
constexpr int IDC_STATUS = 1006;
constexpr int IDC_SWITCH_BINARY = 1026;
constexpr int IDC_SET_RATE = 1027;
constexpr int IDC_GGA_RATE = 1063;
constexpr int IDC_GLL_RATE = 1064;
constexpr int IDC_GSA_RATE = 1065;
constexpr int IDC_GSV_RATE = 1066;
constexpr int IDC_RMC_RATE = 1067;
constexpr int IDC_VTG_RATE = 1068;
}  // namespace protocol_dialog

// IDD_MESSAGE
namespace message_dialog {
constexpr int IDC_MESSAGES = 1006;
constexpr int IDC_LINE_LIMIT = 1014;
constexpr int IDC_STOP = 1015;
constexpr int IDC_RUN = 1016;
constexpr int IDC_LINE_LIMIT_LABEL = 1056;
}  // namespace message_dialog

// IDD_SBAS
namespace sbas_dialog {
constexpr int IDC_STATUS = 1006;
constexpr int IDC_APPLY = 1023;
constexpr int IDC_PRN = 1046;
constexpr int IDC_SBAS_STATE = 1052;
constexpr int IDC_SBAS_LIST = 1076;
}  // namespace sbas_dialog

// IDD_LOWPOWER
namespace low_power_dialog {
constexpr int IDC_ON_TIME = 1001;
constexpr int IDC_APPLY = 1020;
constexpr int IDC_LOW_POWER_STATE = 1046;
constexpr int IDC_INTERVAL_STATE = 1047;
constexpr int IDC_ON_TIME_STATE = 1048;
constexpr int IDC_CONTINUOUS = 1053;
constexpr int IDC_TRICKLE_POWER = 1054;
constexpr int IDC_UPDATE_RATE = 1055;
}  // namespace low_power_dialog

// IDD_ABOUT
namespace about_dialog {
constexpr int IDC_NOTICE = 1026;
constexpr int IDC_TITLE = 1072;
constexpr int IDC_FIRMWARE_VERSION = 1077;
constexpr int IDC_FIRMWARE_DATE = 1078;
}  // namespace about_dialog

// IDD_SKY
namespace sky_dialog {
constexpr int IDC_PLOT = 1001;
constexpr int IDC_SATELLITES = 1002;
// The counts: constellation names, in view, used, one line each.
constexpr int IDC_SYSTEMS = 1003;
constexpr int IDC_IN_VIEW = 1004;
constexpr int IDC_USED = 1005;
constexpr int IDC_LATITUDE_ERROR = 1006;
constexpr int IDC_LONGITUDE_ERROR = 1007;
constexpr int IDC_ALTITUDE_ERROR = 1008;
constexpr int IDC_HORIZONTAL_ERROR = 1009;
constexpr int IDC_VERTICAL_ERROR = 1010;
}  // namespace sky_dialog
