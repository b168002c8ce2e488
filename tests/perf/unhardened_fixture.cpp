// Test fixture, never run: a program linked without ASLR, DEP or a
// relocation table, importing a DLL that is not part of Windows.
int FixtureValue();

int main()
{
    return FixtureValue();
}
