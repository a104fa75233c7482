/*
 * Copies a configuration answer's URL texts into the live endpoint table, driven by two lists of
 * endpoint names. Storing a set through the references returned here changes no endpoint; the copy
 * happens when the production or test setter runs, so the set has to be stored first. Applying one
 * set after another overwrites general endpoints but can leave virtual-machine ones from the
 * earlier set in place. The endpoints derived from the base URL are in neither list and stay
 * untouched.
 */
#include "shared/qorxScripts/valueObjects/URLsModeVO.hpp"

#include <string_view>

#include "shared/qorxScripts/SharedContext.hpp"
#include "shared/qorxScripts/valueObjects/URLDescriptorVO.hpp"

namespace shared::qorxScripts::valueObjects {

namespace {

// Each entry serves both as the key in the set and as the endpoint's name in the table, except
// VMHOSTSDATAURL, which applyURLSet redirects.
constexpr std::string_view kGeneral[] = {
    "DYNAMENUURL", "IDRECTPOSTURL", "IDUPLOADFIELD", "CROSSCERTPOSTURL", "CROSSUPLOADFIELD", "ADDLDOMAINPOSTURL",
    "PARTITIONREQPOSTURL", "EMAILREDPOSTURL", "NOTESIDPOSTURL", "UPDATECARDPOSTURL", "EMERGENCYSENDURL",
    "BUGPOSTURL", "PASSWORDCHANGE", "JOINANACCOUNTPOSTURL", "CORRESPONDENCESENDURL", "SUPPORTSENDURL",
    "ACCOUNTSPOSTURL", "ADDNEWCONTACT", "MAILALIASECREATE", "MAILALIASESDELETE", "CLOSEACCOUNTURL", "STOREORDERURL",
    "HOSTS_LIST", "VM_FORWARDING_HOST", "OSX_SAFARI_UNSAFE_MODE", "KORVEL_CONFIG", "CONNECTION_QUALITY_LIST",
    "LOGOUT_USER", "CONTACT_DATA", "CONFIGAGENT_NATIVE", "ACCOUNTSDATAURL", "POSTCONTACTDATA", "TIMEZONEURL",
    "COUNTRIESURL", "HOSTSDATAURL", "SPECIFICHOST", "PARTITIONDATAURL", "SPECIFICPARTITION", "SERVERMESSAGE",
    "DOMAINSDATAURL", "SPECIFICDOMAIN", "MAILALIASESDATAURL", "MAILALIASESINTADD", "IPMAPPINGDATAURL",
    "FTPUSERSDATAURL", "SPECIFICFTPUSER", "INVOICEURL", "SPECIFICINVOICE", "SYSTEMHEALUSERS", "CORRESPONDENCEURL",
    "MYTEAMURL", "VELMOR_CONFIG", "VIRTUALBOX_CLI", "GET_AUTOINSTALL_SERVERS", "GET_AUTOINSTALL_VMS",
    "GET_AUTOINSTALL_ADD_FIELDS", "VMHOSTSDATAURL_TEST", "VMHOSTSDATAURL", "VMHOSTSDATAURL_DOMINO_CONFIG",
    "SYSTEMHEALTHREPORTS", "LINKEDINPROXYHELPER", "REPORT_SUBMISSION_URL", "BILLING_POLICY_PAGE", "NATIVE_HOME_PAGE",
    "NATIVE_PREVIOUS_PROD_MAC", "NATIVE_PREVIOUS_PROD_WINDOWS", "NATIVE_PREVIOUS_DEV_MAC",
    "NATIVE_PREVIOUS_DEV_WINDOWS"};

constexpr std::string_view kVirtualMachines[] = {
    "VMHOSTDETAILSLIST", "VMHOSTDETAILSCONNINFO", "VMHOSTMACHINESTART", "VMHOSTMACHINESTOP", "VMCREATIONTOPNS",
    "VMHOSTKILLURL", "VMHOSTDELETEURL", "VMSNAPSHOTCREATEURL", "VMCREATEURL", "VMSNAPSHOTRESTORE",
    "VMSNAPSHOTDELETE", "VMVCPUOPTIONS", "VMHOSTSEDITSETTINGSURL", "VMHOSTSDEPLOYNETINFO", "VMAUTOSTARTLIST",
    "VMAUTOSTARTSAVELIST", "VMPASSWORDCHANGE", "VMSTOPALLVMS", "VMCLEARACTIONLIST", "VMPOWEROFFURL",
    "VMLOGFILESURL", "VMMIGRATEURL", "VMZFSRULESCREATE", "VMZFSRULESDELETE", "VMZFSRULESLOGS", "VMREPLICADELETE",
    "VMDISKADD", "VMDISKDELETE", "VMSNAPSHOT", "VM_DOMINO_CONFIG_URL", "VM_DOMINO_CONFIG_UPLOAD_FIELD",
    "VM_DOMINO_PARTITION_INFO", "VM_DOMINO_SERVERS_LIST", "VM_DOMINO_ADD_NEW_SERVER", "VM_DOMINO_USER_LIST",
    "VM_DOMINO_USER_REGISTRATION", "VM_DOMINO_USER_DISABLE", "VM_DOMINO_USER_ENABLE", "VM_DOMINO_SSL", "VM_PAUSE",
    "VM_PAUSE_ALL", "VM_RESUME_ALL", "VM_CONFIG_DETAILS", "VM_RENAME"};

// A target name that the table doesn't know is skipped silently, so a misspelt list entry shows up
// only as an endpoint that never changes.
void copy(const platform::runtime::Value& set, std::string_view from, std::string_view to) {
    if (auto* endpoint = URLDescriptorVO::endpointByName(to)) *endpoint = set.get(from).toOptionalString();
}

// An entry that is present but null counts as not carried.
bool carries(const platform::runtime::Value& set, std::string_view name) { return !set.get(name).isNull(); }

struct URLSets {
    platform::runtime::Value prodModeObject;
    platform::runtime::Value testModeObject;
};

URLSets& sets() { return SharedContext::current().slot<URLSets>(); }

}  // namespace

void URLsModeVO::applyURLSet(const platform::runtime::Value& set) {
    // VMHOSTSDATAURL itself is not written here, since URLDescriptorVO points it at the test,
    // production or Domino URL; a new set reaches it only when that choice is applied again.
    for (auto name : kGeneral) copy(set, name, name == "VMHOSTSDATAURL" ? "VMHOSTSDATAURL_PRODUCTION" : name);
    // VMHOSTDETAILSLIST decides for the whole group: without it all these endpoints keep their
    // values, with it any other name the set lacks is unset.
    if (carries(set, "VMHOSTDETAILSLIST"))
        for (auto name : kVirtualMachines) copy(set, name, name);
    if (carries(set, "VELMOR_LIST")) copy(set, "VELMOR_LIST", "VELMOR_LIST");
}

platform::runtime::Value& URLsModeVO::prodModeObject() { return sets().prodModeObject; }
platform::runtime::Value& URLsModeVO::testModeObject() { return sets().testModeObject; }

void URLsModeVO::setProdModeURLs() { applyURLSet(prodModeObject()); }
void URLsModeVO::setTestModeURLs() { applyURLSet(testModeObject()); }

// Endpoints already copied into the table keep their values.
void URLsModeVO::initialise() { sets() = URLSets{}; }

}  // namespace shared::qorxScripts::valueObjects
