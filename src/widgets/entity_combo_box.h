#pragma once

#include <QComboBox>

class DbConnection;

// The choice of an accounting entity: "00 - CONSOLIDADO" first, then each entity of the
// product as "NN - NAME" (the number in two digits); each item carries the entity's number
// (0 for the consolidated) and its name, so the choice is never read back from the text.
class EntityComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit EntityComboBox(QWidget *parent = nullptr);

    // Lists the consolidated and the entities read from the database and chooses the
    // consolidated. A database error is thrown (DbError) after the consolidated and the
    // entities read so far are listed and the consolidated chosen.
    void load(DbConnection &connection);

    // The chosen entity's number; -1 when none is chosen.
    int entity() const;
    // The chosen entity's number in two digits ("00" for the consolidated); "00" when none.
    QString entityCode() const;
    // The chosen entity's name as listed; empty when none is chosen.
    QString entityName() const;

private:
    void addEntity(int number, const QString &name);
};
