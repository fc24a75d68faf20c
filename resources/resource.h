// Resource identifiers: the eight dialog templates and the program icon.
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
