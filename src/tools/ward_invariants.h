// What must hold of a ward's stored beds, stays and bookings whatever the workstations did at the same
// time, checked on the server, each broken rule named in words. The load run ends with it.
#pragma once

#include <QString>
#include <QStringList>

class Connection;

class WardInvariants {
public:
    // connection is on the database jb.
    explicit WardInvariants(Connection &connection) : connection_(connection) {}

    // Every rule below, over every department; empty when the ward is sound.
    QStringList violations();

    // No personal record (cwbh.myid) lies in two beds.
    QStringList patientsInTwoBeds();
    // A stay is the patient's record key with the admission day (the ward admits a patient once a day):
    // it has at most one discharge row (crygl), and none while the patient still lies in that stay.
    QStringList dischargeRowsPerStay();
    // Admission from the booking list takes the booking by the patient's name (it deletes the name's
    // bookings), so one name in two beds under two records is one booking admitted twice.
    QStringList bookingsAdmittedTwice();
    // A bed holds a whole occupant or none: a free bed (byxm NULL) keeps none of occupantFields; an
    // occupied one has its record key, admission day and admission time.
    QStringList partialOccupants();
    // The stored icon of every bed is what the icon rules give for its stored fields.
    QStringList wrongIcons();

    // The fields of an occupant a free bed must not hold.
    static const QStringList &occupantFields();

private:
    Connection &connection_;
};
