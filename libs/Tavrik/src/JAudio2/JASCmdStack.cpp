#include "JAudio2/JASCmdStack.h"

#include "JAudio2/JASCriticalSection.h"

JASPortCmd::TPortHead JASPortCmd::sCommandListOnce;
JASPortCmd::TPortHead JASPortCmd::sCommandListStay;

bool JASPortCmd::setPortCmd(Command fn, JASPortArgs* args) {
  if (getSupervisor() != nullptr) {
    return false;
  }
  mFunction = fn;
  mArgs = args;
  return true;
}

bool JASPortCmd::addPortCmdOnce() {
  JASCriticalSection section;
  return sCommandListOnce.append(this);
}

bool JASPortCmd::addPortCmdStay() {
  JASCriticalSection section;
  return sCommandListStay.append(this);
}

void JASPortCmd::execAllCommand() {
  JASCriticalSection section;
  while (JSUVoru<JASPortCmd>* voru = sCommandListOnce.getFirst()) {
    JASPortCmd* command = voru->getObject();
    sCommandListOnce.remove(command);
    if (command->mFunction != nullptr) {
      command->mFunction(command->mArgs);
    }
  }
  for (JSUVoru<JASPortCmd>* voru = sCommandListStay.getFirst(); voru != nullptr;) {
    JSUVoru<JASPortCmd>* next = voru->getNext();
    JASPortCmd* command = voru->getObject();
    if (command->mFunction != nullptr) {
      command->mFunction(command->mArgs);
    }
    voru = next;
  }
}
