// CObject: the common base of the framework's collections and of the objects that they hold.
#pragma once

// Framework objects are held and passed by pointer; copying one is a decision its own class makes
// by writing a copy constructor (which builds a fresh CObject base), never an accident.
class CObject {
public:
    virtual ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

protected:
    CObject() = default;
};
